// Helpers of the lexicon loaders and the engine's block files: whole-file reads of int32 little-endian
// data from an open binary file, with the number of bytes left known first
// so that no count in a damaged file makes a loader allocate or read beyond
// the file.
#ifndef KELVO_LEXICON_BINARYFILE_H_
#define KELVO_LEXICON_BINARYFILE_H_

#include <cstdint>
#include <cstdio>
#include <memory>

namespace kelvo {

// An open file that is closed when its owner goes.
struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, CloseFile>;

// The lexicon files are little-endian int32 and are read in place.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "lexicon files are read as host-order int32; a big-endian host needs byte swapping");

// Bytes from the current position of `file` to its end, or -1 when the file
// cannot be measured (not seekable). The position is left unchanged.
int64_t RemainingBytes(std::FILE* file);

// Reads exactly `count` bytes into `out`; false on a short read.
bool ReadExactly(std::FILE* file, void* out, int64_t count);

// Writes exactly `count` bytes; false on a write error.
bool WriteExactly(std::FILE* file, const void* data, int64_t count);

}  // namespace kelvo

#endif  // KELVO_LEXICON_BINARYFILE_H_
