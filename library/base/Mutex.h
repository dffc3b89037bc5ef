// Mutex and MutexLock: the standard mutex with the thread-safety attributes
// of base/ThreadAnnotations.h, so that state declared GUARDED_BY a Mutex is
// checked by the compiler. MutexLock holds it for a scope and can wait on a
// condition variable, or give the lock up for a stretch and take it back.
#ifndef KELVO_BASE_MUTEX_H_
#define KELVO_BASE_MUTEX_H_

#include <condition_variable>
#include <mutex>

#include "base/ThreadAnnotations.h"

namespace kelvo {

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock() ACQUIRE() { mutex_.lock(); }
  void Unlock() RELEASE() { mutex_.unlock(); }
  // Takes the lock only when it is free; true when taken.
  bool TryLock() TRY_ACQUIRE(true) { return mutex_.try_lock(); }

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
  ~MutexLock() RELEASE() {}
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // Sleeps on `condition` with the lock given up, and holds it again when
  // woken (which may be spuriously: the caller checks its condition).
  void Wait(std::condition_variable& condition) { condition.wait(lock_); }
  // Gives the lock up until Lock().
  void Unlock() RELEASE() { lock_.unlock(); }
  void Lock() ACQUIRE() { lock_.lock(); }

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace kelvo

#endif  // KELVO_BASE_MUTEX_H_
