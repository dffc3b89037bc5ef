#include "platform/ThreadStart.h"

// Threads through std::thread. Windows starts them with the C run time's
// _beginthread instead: platform/win32/ThreadStart.cpp.
#if !defined(_WIN32)

#include <system_error>

#include "platform/InterfaceLock.h"

namespace platform {

ThreadHandle::~ThreadHandle() {
  if (thread_.joinable()) thread_.detach();
}

ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
  if (this != &other) {
    if (thread_.joinable()) thread_.detach();
    thread_ = std::move(other.thread_);
  }
  return *this;
}

void ThreadHandle::Wait() {
  if (!thread_.joinable()) return;
  InterfaceUnlockWhileWaiting released;
  thread_.join();
}

ThreadHandle BeginThread(ThreadProc proc, void* argument) {
  ThreadHandle handle;
  try {
    handle.thread_ = std::thread(proc, argument);
  } catch (const std::system_error&) {
    // No thread: the handle stays empty.
  }
  return handle;
}

}  // namespace platform

#endif  // !defined(_WIN32)
