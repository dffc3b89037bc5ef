// WorkdirLock: the process's claim on the working directory whose block
// files (block.idx<n>) its engines write. The names of block files are
// fixed, so two processes in one folder would overwrite each other's; the
// lock makes the second one fail CLUS_Init with a clear error instead.
//
// POSIX: an advisory flock on the directory itself, so no file is added to
// the folder and a killed process leaves no stale lock behind. On a file
// system without flock the lock is not taken and the run goes on, guarded
// by the block files' nonces alone. Windows: no lock (a no-op); it has no
// lock on a directory that a killed process gives back, and a lock file
// would outlive one. The nonces still keep a foreign block out of a merge.
#ifndef KELVO_INTERFACE_WORKDIRLOCK_H_
#define KELVO_INTERFACE_WORKDIRLOCK_H_

#include "base/Status.h"

namespace kelvo {

class WorkdirLock {
 public:
  WorkdirLock() = default;
  ~WorkdirLock() { Release(); }
  WorkdirLock(const WorkdirLock&) = delete;
  WorkdirLock& operator=(const WorkdirLock&) = delete;

  // Locks the current working directory, keeping a lock this process holds
  // on it already (one taken on another folder is given back first, as is
  // one inherited from the parent of a forked process). Not ok when another
  // live process holds the folder.
  Status Acquire();
  // Gives the lock back; nothing when none is held.
  void Release();

 private:
  int fd_ = -1;     // the locked directory, open; -1 for none
  long owner_ = 0;  // the process that took the lock
};

}  // namespace kelvo

#endif  // KELVO_INTERFACE_WORKDIRLOCK_H_
