// Starting a thread on a procedure with one pointer argument, with the
// default stack size, as a C run time's thread start does. The handle lets
// the starter wait for the thread later; a handle that is dropped without
// waiting lets the thread run on by itself.
#ifndef KELVO_DEMO_PLATFORM_THREADSTART_H_
#define KELVO_DEMO_PLATFORM_THREADSTART_H_

#if defined(_WIN32)
#include <memory>
#else
#include <thread>
#endif

namespace platform {

using ThreadProc = void (*)(void* argument);

class ThreadHandle {
 public:
  ThreadHandle() = default;
  ~ThreadHandle();  // detaches a thread that nobody waited for
  ThreadHandle(ThreadHandle&& other) noexcept = default;
  ThreadHandle& operator=(ThreadHandle&& other) noexcept;  // detaches a thread held before

  // True while the handle holds a thread that has not been waited for.
#if defined(_WIN32)
  bool Joinable() const { return end_ != nullptr; }
#else
  bool Joinable() const { return thread_.joinable(); }
#endif
  // Waits until the thread has returned. The interface lock (InterfaceLock),
  // if the caller holds it, is let go while waiting, so that the thread can
  // still take it. Harmless on an empty handle.
  void Wait();

 private:
  friend ThreadHandle BeginThread(ThreadProc proc, void* argument);
#if defined(_WIN32)
  // The end of a thread started by _beginthread, which leaves no handle to
  // wait on: an event that the thread sets as its procedure returns.
  struct ThreadEnd;
  std::shared_ptr<ThreadEnd> end_;
#else
  std::thread thread_;
#endif
};

// Starts `proc(argument)` on a new thread. The returned handle is empty when
// the thread could not be started.
ThreadHandle BeginThread(ThreadProc proc, void* argument);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_THREADSTART_H_
