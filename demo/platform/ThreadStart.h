// Starting a thread on a procedure with one pointer argument, with the
// default stack size, as a C run time's thread start does. The handle lets
// the starter wait for the thread later; a handle that is dropped without
// waiting lets the thread run on by itself. Each system implements this in
// its own folder (posix/, win32/).
#ifndef KELVO_DEMO_PLATFORM_THREADSTART_H_
#define KELVO_DEMO_PLATFORM_THREADSTART_H_

#include <memory>

namespace platform {

using ThreadProc = void (*)(void* argument);

class ThreadHandle {
 public:
  // What the system's implementation keeps of a started thread.
  struct ThreadEnd;

  ThreadHandle() = default;
  ~ThreadHandle();  // lets a thread that nobody waited for run on by itself
  ThreadHandle(ThreadHandle&& other) noexcept = default;
  ThreadHandle& operator=(ThreadHandle&& other) noexcept;  // lets a thread held before run on

  // True while the handle holds a thread that has not been waited for.
  bool Joinable() const { return end_ != nullptr; }
  // Waits until the thread's procedure has returned. The interface lock
  // (InterfaceLock), if the caller holds it, is let go while waiting, so
  // that the thread can still take it. Harmless on an empty handle.
  void Wait();

 private:
  friend ThreadHandle BeginThread(ThreadProc proc, void* argument);
  std::shared_ptr<ThreadEnd> end_;
};

// Starts `proc(argument)` on a new thread. The returned handle is empty when
// the thread could not be started.
ThreadHandle BeginThread(ThreadProc proc, void* argument);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_THREADSTART_H_
