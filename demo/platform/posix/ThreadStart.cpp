// Threads on POSIX systems, through std::thread (default stack size).
#include "platform/ThreadStart.h"

#include <system_error>
#include <thread>

#include "platform/InterfaceLock.h"

namespace platform {

// Destroying a joinable std::thread would terminate the program, so a handle dropped without Wait
// detaches its thread, which runs on.
struct ThreadHandle::ThreadEnd {
  ~ThreadEnd() {
    if (thread.joinable()) thread.detach();
  }

  std::thread thread;
};

ThreadHandle::~ThreadHandle() = default;

ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
  if (this != &other) end_ = std::move(other.end_);
  return *this;
}

void ThreadHandle::Wait() {
  if (!end_) return;
  if (end_->thread.joinable()) {
    // Lives until the join is over, so that a thread needing the interface lock can finish while
    // this one waits.
    InterfaceUnlockWhileWaiting released;
    end_->thread.join();
  }
  end_.reset();
}

ThreadHandle BeginThread(ThreadProc proc, void* argument) {
  ThreadHandle handle;
  auto end = std::make_shared<ThreadHandle::ThreadEnd>();
  try {
    end->thread = std::thread(proc, argument);
  } catch (const std::system_error&) {
    // Wait on an empty handle returns at once.
    return handle;  // no thread: the handle stays empty
  }
  handle.end_ = std::move(end);
  return handle;
}

}  // namespace platform
