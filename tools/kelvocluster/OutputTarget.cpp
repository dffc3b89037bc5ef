/*
 * Open settles the target and, for a file, makes a temporary one beside it; Commit, called after
 * Open has succeeded, writes the result and renames it into place. A FIFO or character device is
 * opened only in Commit, and standard output uses the caller's descriptor, which ownsFd_ false
 * keeps from being closed. The destructor removes a temporary file that was not renamed.
 */
#include "OutputTarget.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KelvoHost.hpp"

namespace kelvocluster {

namespace {

// Writes all of `data` to `fd`, going on after short writes and
// interruptions; false with errno kept and its text in `*error`.
bool WriteAll(int fd, const std::string& data, std::string* error) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = strerror(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

OutputTarget::~OutputTarget() { RemoveTemporary(); }

void OutputTarget::RemoveTemporary() {
  if (ownsFd_ && fd_ >= 0) close(fd_);
  fd_ = -1;
  ownsFd_ = false;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    // Withdrawn only after the unlink, so a stop signal in between still finds the path
    // registered.
    kelvo_host::SetPartialOutput(std::string());
    temporary_.clear();
  }
}

bool OutputTarget::Open(const std::string& output, const std::string& currentDir, int stdoutFd,
                        std::string* error) {
  if (output.empty() || output == "-") {
    fd_ = stdoutFd;
    return true;
  }
  target_ = output[0] == '/' ? output : currentDir + "/" + output;
  struct stat st;
  if (lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link stays a link: what it points to is written.
    char* resolved = realpath(target_.c_str(), nullptr);
    if (resolved == nullptr) {
      *error =
          output + ": a symbolic link to nothing that can be written (" + strerror(errno) + ")";
      return false;
    }
    target_ = resolved;
    free(resolved);
  }
  // A target that does not exist yet fails here and goes on to the temporary file.
  if (stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      *error = output + ": " + strerror(EISDIR);
      return false;
    }
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
      // Written through when the result is complete, never replaced.
      through_ = true;
      return true;
    }
    if (!S_ISREG(st.st_mode)) {
      *error = output + ": not a regular file, a FIFO or a character device";
      return false;
    }
  }
  // For "/data/out.json" the pattern is "/data/.out.json.kelvocluster-XXXXXX"; staying in the same
  // directory lets rename work within one file system.
  const size_t slash = target_.rfind('/');
  std::string pattern =
      target_.substr(0, slash + 1) + "." + target_.substr(slash + 1) + ".kelvocluster-XXXXXX";
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    *error = output + ": " + strerror(errno);
    return false;
  }
  ownsFd_ = true;
  temporary_ = pattern;
  if (!kelvo_host::SetPartialOutput(temporary_)) {
    RemoveTemporary();
    *error = output + ": " + strerror(ENAMETOOLONG);
    return false;
  }
  // The mask can only be read by setting it, so it is put back at once. mkostemp makes the file
  // with mode 0600; a mask of 027 turns that into 0640.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd_, 0644 & ~mask);
  return true;
}

bool OutputTarget::Commit(const std::string& data, bool* readerGone, std::string* error) {
  *readerGone = false;
  if (through_) {
    // Opening a FIFO for writing waits until it has a reader. O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
      *error = strerror(errno);
      return false;
    }
    const bool written = WriteAll(fd_, data, error);
    *readerGone = !written && errno == EPIPE;
    close(fd_);
    fd_ = -1;
    return written;
  }
  if (!WriteAll(fd_, data, error)) {
    *readerGone = !ownsFd_ && errno == EPIPE;
    return false;
  }
  if (!ownsFd_) return true;
  // Flushed before the rename, so the target's name does not come to stand for data still
  // unwritten.
  if (fsync(fd_) != 0 || close(fd_) != 0) {
    *error = strerror(errno);
    fd_ = -1;
    RemoveTemporary();
    return false;
  }
  fd_ = -1;
  ownsFd_ = false;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    *error = strerror(errno);
    RemoveTemporary();
    return false;
  }
  temporary_.clear();
  kelvo_host::SetPartialOutput(std::string());
  return true;
}

}  // namespace kelvocluster
