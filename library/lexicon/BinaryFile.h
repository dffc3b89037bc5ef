// Helpers of the lexicon loaders and the engine's block files: opening of an
// input file without waiting on it, and whole-file reads of int32
// little-endian data from an open binary file, with the number of bytes left
// known first so that no count in a damaged file makes a loader allocate or
// read beyond the file. The library's other readers of outside files
// (CLUS_AddFile) open them here too.
#ifndef KELVO_LEXICON_BINARYFILE_H_
#define KELVO_LEXICON_BINARYFILE_H_

#include <cstdint>
#include <cstdio>

#include "base/Status.h"

namespace kelvo {

// The lexicon files are little-endian int32 and are read in place.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "lexicon files are read as host-order int32; a big-endian host needs byte swapping");

// Opens `path` for binary reading only when it is a regular file (a link to
// one is followed): the open never waits, so a pipe, a device or a folder is
// refused without a byte being read. Gives the file's size in bytes to
// *size. nullptr, with the reason in *status when given, on failure.
std::FILE* OpenRegularFileToRead(const char* path, int64_t* size, Status* status = nullptr);

// Closes a file when it goes out of scope.
class FileCloser {
 public:
  explicit FileCloser(std::FILE* file) : file_(file) {}
  ~FileCloser() {
    if (file_ != nullptr) std::fclose(file_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  std::FILE* file_;
};

// Bytes from the current position of `file` to its end, or -1 when the file
// cannot be measured (not seekable). The position is left unchanged.
int64_t RemainingBytes(std::FILE* file);

// Reads exactly `count` bytes into `out`; false on a short read.
bool ReadExactly(std::FILE* file, void* out, int64_t count);

// Writes exactly `count` bytes; false on a write error.
bool WriteExactly(std::FILE* file, const void* data, int64_t count);

}  // namespace kelvo

#endif  // KELVO_LEXICON_BINARYFILE_H_
