#include "interface/ExportGuard.h"

#include <atomic>
#include <mutex>

#include "interface/GlobalState.h"
#include "interface/ScratchWorkers.h"

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace kelvo {

namespace {

// Held by the running export, and from before a fork to after it.
std::mutex g_exportLock;
// A forked child whose library held state: set by the fork handler.
std::atomic<bool> g_inherited{false};

#if !defined(_WIN32)
// Before a fork: the running export (on another thread) ends first, then
// every worker finishes its queued tasks and stops, so that the child
// inherits no lock held and no thread asleep on a condition variable.
void BeforeFork() {
  g_exportLock.lock();
  ScratchWorkers::StopAllBeforeFork();
}

void AfterForkInParent() {
  ScratchWorkers::StartAllAfterForkInParent();
  g_exportLock.unlock();
}

void AfterForkInChild() {
  ScratchWorkers::KeepAllStoppedInChild();
  // The library's state is the parent's from here on: its documents, its
  // block files' names and nonce, its hold on the working directory.
  if (Globals().mainEngine.initialised() || Globals().scratchEngine.initialised()) {
    g_inherited.store(true, std::memory_order_relaxed);
  }
  g_exportLock.unlock();
}

// Registered once, when the library is loaded.
[[maybe_unused]] const bool g_forkHandlers =
    ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
#endif

}  // namespace

ExportCall::ExportCall() : entered_(g_exportLock.try_lock()) {}

ExportCall::~ExportCall() {
  if (entered_) g_exportLock.unlock();
}

bool InheritedState() { return g_inherited.load(std::memory_order_relaxed); }

void EndInheritedState() { g_inherited.store(false, std::memory_order_relaxed); }

bool RefuseInheritedState() {
  if (!InheritedState()) return false;
  ReportFailure("KelvoCluster is not initialised!");
  return true;
}

}  // namespace kelvo
