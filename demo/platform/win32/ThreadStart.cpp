// Threads on Windows, started with the C run time's _beginthread (default
// stack size). _beginthread closes the thread's handle itself when the
// thread ends, so a thread that may be waited for signals an event of its
// own as its procedure returns.
#include "platform/ThreadStart.h"

#define WIN32_LEAN_AND_MEAN
#include <process.h>
#include <windows.h>

#include <new>

#include "platform/InterfaceLock.h"

namespace platform {

// Owns the event that the thread sets when its procedure has returned.
// Shared by the handle and the thread, so either may go first.
struct ThreadHandle::ThreadEnd {
  ThreadEnd() : event(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~ThreadEnd() {
    if (event != nullptr) ::CloseHandle(event);
  }
  ThreadEnd(const ThreadEnd&) = delete;
  ThreadEnd& operator=(const ThreadEnd&) = delete;

  HANDLE event;  // manual reset; set once the procedure has returned
};

namespace {

// What the new thread runs; owned by the thread once it has started.
struct ThreadStartBlock {
  ThreadProc proc;
  void* argument;
  std::shared_ptr<ThreadHandle::ThreadEnd> end;  // its event is set when proc has returned
};

void __cdecl RunThread(void* pointer) {
  ThreadStartBlock* start = static_cast<ThreadStartBlock*>(pointer);
  start->proc(start->argument);
  ::SetEvent(start->end->event);
  delete start;
}

}  // namespace

ThreadHandle::~ThreadHandle() = default;

ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
  if (this != &other) end_ = std::move(other.end_);
  return *this;
}

void ThreadHandle::Wait() {
  if (!end_) return;
  {
    InterfaceUnlockWhileWaiting released;
    ::WaitForSingleObject(end_->event, INFINITE);
  }
  end_.reset();
}

ThreadHandle BeginThread(ThreadProc proc, void* argument) {
  ThreadHandle handle;
  auto end = std::make_shared<ThreadHandle::ThreadEnd>();
  if (end->event == nullptr) return handle;
  auto* start = new (std::nothrow) ThreadStartBlock{proc, argument, end};
  if (start == nullptr) return handle;
  if (::_beginthread(RunThread, 0, start) == static_cast<uintptr_t>(-1)) {
    delete start;
    return handle;
  }
  handle.end_ = std::move(end);
  return handle;
}

}  // namespace platform
