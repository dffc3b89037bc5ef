#include "lexicon/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kelvo {

namespace {

std::FILE* Refuse(Status* status, const std::string& reason) {
  if (status != nullptr) *status = Status::Error(reason);
  return nullptr;
}

}  // namespace

#if defined(_WIN32)

std::FILE* OpenRegularFile(const char* path, int64_t* size, Status* status) {
  // Windows has no FIFO in the file system; a device name (CON, NUL) opens
  // as a character device and is refused by its type.
  const int fd = ::_open(path, _O_RDONLY | _O_BINARY);
  if (fd < 0) return Refuse(status, std::string("cannot open: ") + std::strerror(errno));
  struct _stat64 info;
  if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    ::_close(fd);
    return Refuse(status, "not a regular file");
  }
  std::FILE* file = ::_fdopen(fd, "rb");
  if (file == nullptr) {
    ::_close(fd);
    return Refuse(status, "cannot open");
  }
  if (size != nullptr) *size = static_cast<int64_t>(info.st_size);
  return file;
}

#else

std::FILE* OpenRegularFile(const char* path, int64_t* size, Status* status) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refuse(status, std::string("cannot open: ") + std::strerror(errno));
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Refuse(status, "not a regular file");
  }
  // Reads of a regular file never wait anyway; blocking mode is restored
  // so that stdio sees the file as any other.
  const int flags = ::fcntl(fd, F_GETFL);
  std::FILE* file = nullptr;
  if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return Refuse(status, "cannot open");
  }
  if (size != nullptr) *size = static_cast<int64_t>(info.st_size);
  return file;
}

#endif

int64_t RemainingBytes(std::FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0 || end < here) return -1;
  return static_cast<int64_t>(end) - here;
}

bool ReadExactly(std::FILE* file, void* out, int64_t count) {
  if (count < 0) return false;
  if (count == 0) return true;
  return std::fread(out, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count);
}

bool WriteExactly(std::FILE* file, const void* data, int64_t count) {
  if (count < 0) return false;
  if (count == 0) return true;
  return std::fwrite(data, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count);
}

}  // namespace kelvo
