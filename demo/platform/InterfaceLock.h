// The one lock that guards the interface: every window, every control and
// every dialog field that more than one thread touches. The interface thread
// holds it whenever it is not waiting for events, so handlers and timer
// procedures run under it; another thread takes it around each change it
// makes. It may be taken again by the thread that holds it.
#ifndef KELVO_DEMO_PLATFORM_INTERFACELOCK_H_
#define KELVO_DEMO_PLATFORM_INTERFACELOCK_H_

namespace platform {

// Holds the interface lock for its lifetime.
class InterfaceLock {
 public:
  InterfaceLock();
  ~InterfaceLock();
  InterfaceLock(const InterfaceLock&) = delete;
  InterfaceLock& operator=(const InterfaceLock&) = delete;
};

// Lets go of the interface lock for its lifetime if this thread holds it
// (all its levels), and takes it back as deeply as before on leaving. For a
// thread that must wait for another thread that may need the lock.
class InterfaceUnlockWhileWaiting {
 public:
  InterfaceUnlockWhileWaiting();
  ~InterfaceUnlockWhileWaiting();
  InterfaceUnlockWhileWaiting(const InterfaceUnlockWhileWaiting&) = delete;
  InterfaceUnlockWhileWaiting& operator=(const InterfaceUnlockWhileWaiting&) = delete;

 private:
  int depth_;  // levels let go, to take back
};

// Lets go of every level of the interface lock but one for its lifetime, if
// this thread holds it more deeply. A backend waits for events under it: the
// event wait lets go of one level only, and another thread must be able to
// take the lock meanwhile.
class InterfaceLockKeepOneLevel {
 public:
  InterfaceLockKeepOneLevel();
  ~InterfaceLockKeepOneLevel();
  InterfaceLockKeepOneLevel(const InterfaceLockKeepOneLevel&) = delete;
  InterfaceLockKeepOneLevel& operator=(const InterfaceLockKeepOneLevel&) = delete;

 private:
  int released_;  // levels let go, to take back
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_INTERFACELOCK_H_
