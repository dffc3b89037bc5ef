#include "interface/WorkdirLock.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kelvo {

#if defined(_WIN32)

Status WorkdirLock::Acquire() { return Status(); }

void WorkdirLock::Release() {}

#else

namespace {

// Whether two descriptors name the same directory.
bool SameDirectory(int a, int b) {
  struct stat x;
  struct stat y;
  return ::fstat(a, &x) == 0 && ::fstat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

}  // namespace

Status WorkdirLock::Acquire() {
  const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here < 0) return Status();  // no folder to lock; the block files will say so
  if (fd_ >= 0) {
    if (owner_ == static_cast<long>(::getpid()) && SameDirectory(fd_, here)) {
      ::close(here);
      return Status();
    }
    // Inherited across fork, or taken on another folder: not this claim.
    // Closing an inherited copy leaves the parent's lock in place.
    ::close(fd_);
    fd_ = -1;
  }
  if (::flock(here, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(here);
    if (error == EWOULDBLOCK) {
      return Status::Error("the working directory is in use by another process");
    }
    return Status();  // no flock on this file system
  }
  fd_ = here;
  owner_ = static_cast<long>(::getpid());
  return Status();
}

void WorkdirLock::Release() {
  if (fd_ < 0) return;
  // An inherited copy is only closed: the lock is the parent's.
  if (owner_ == static_cast<long>(::getpid())) ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

#endif

}  // namespace kelvo
