/*
 * Wraps the POSIX read and write loops: an interrupted call is tried again, and any other failure
 * is returned as false with the errno text.
 */
#include "FileBytes.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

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
      // Drops what was read before the failure, so a caller never gets part of a file.
      bytes->clear();
      return false;
    }
  }
  close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& data, std::string* error) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      // Nothing was written, so done stays put and the same range is tried again.
      if (errno == EINTR) continue;
      *error = strerror(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace kelvocluster
