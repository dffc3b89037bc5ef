/*
 * Opens input files through a descriptor, so that type and size are checked on the same open file
 * that then becomes the stream, and moves counted blocks of bytes, where a partial transfer counts
 * as failure.
 */
#include "lexicon/BinaryFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/PlatformFile.h"

namespace kelvo {

namespace {

std::FILE* Refuse(Status* status, const std::string& reason) {
  if (status != nullptr) *status = Status::Error(reason);
  return nullptr;
}

}  // namespace

std::FILE* OpenRegularFileToRead(const char* path, int64_t* size, Status* status) {
  // The open never waits on a pipe; a device name (CON, NUL on Windows)
  // opens as a character device and is refused by its type.
  const int fd = OpenForReading(path);
  if (fd < 0) return Refuse(status, std::string("cannot open: ") + std::strerror(errno));
  int64_t bytes = 0;
  if (!IsRegularFile(fd, &bytes)) {
    CloseDescriptor(fd);
    return Refuse(status, "not a regular file");
  }
  std::FILE* file = StreamOnDescriptor(fd, "rb");
  if (file == nullptr) return Refuse(status, "cannot open");
  if (size != nullptr) *size = bytes;
  return file;
}

int64_t RemainingBytes(std::FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file);
  // The seek back runs before the result is judged. A failed ftell leaves end at -1, below here,
  // and so gives -1 too; 100 bytes with here at 12 give 88.
  if (std::fseek(file, here, SEEK_SET) != 0 || end < here) return -1;
  return static_cast<int64_t>(end) - here;
}

bool ReadExactly(std::FILE* file, void* out, int64_t count) {
  if (count < 0) return false;
  // Nothing is read for zero bytes, so out may be null then.
  if (count == 0) return true;
  return std::fread(out, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count);
}

bool WriteExactly(std::FILE* file, const void* data, int64_t count) {
  if (count < 0) return false;
  if (count == 0) return true;
  // The stream may buffer, so a later flush or close can still fail after true.
  return std::fwrite(data, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count);
}

}  // namespace kelvo
