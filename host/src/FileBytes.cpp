/*
 * Wraps POSIX open, read and write so that callers get whole results or an error text. Reads and
 * writes are retried after EINTR, and a short transfer just continues the loop. OpenRegularFile
 * hands its descriptor to the caller, who must close it; ReadUpTo and WriteAll leave the
 * descriptor they are given open.
 */
#include "FileBytes.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kelvocluster {

bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* error) {
  bytes->clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = strerror(errno);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes->append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      *error = strerror(errno);
      close(fd);
      bytes->clear();
      return false;
    }
  }
  close(fd);
  return true;
}

int OpenRegularFile(const std::string& path, long long* size, std::string* error) {
  // O_NONBLOCK keeps a FIFO without a writer from blocking the open, and O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::string("cannot read: ") + strerror(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = std::string("cannot read: ") + strerror(errno);
    close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
    close(fd);
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  // Reads are meant to block again, so the flag needed only for the open is removed.
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *size = static_cast<long long>(st.st_size);
  return fd;
}

bool ReadUpTo(int fd, size_t limit, std::string* bytes, std::string* error, size_t expected) {
  // Read straight into the string, one byte beyond what is expected, so that
  // a file of the expected size ends with one more read of nothing.
  constexpr size_t kGrowth = 65536;
  bytes->resize(std::min(limit, expected) + 1);
  size_t used = 0;
  while (used <= limit) {
    // The size doubles from 64 KiB up to limit + 1; that extra byte lets the caller tell a file
    // over the limit from one exactly at it.
    if (used == bytes->size()) bytes->resize(std::min(limit + 1, std::max(2 * used, kGrowth)));
    const ssize_t n = read(fd, &(*bytes)[used], bytes->size() - used);
    if (n > 0) {
      used += static_cast<size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      *error = strerror(errno);
      bytes->resize(used);
      return false;
    }
  }
  bytes->resize(used);
  return true;
}

bool WriteAll(int fd, const std::string& data, std::string* error) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // strerror may change errno, which the caller is promised unchanged.
      const int saved = errno;
      *error = strerror(saved);
      errno = saved;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace kelvocluster
