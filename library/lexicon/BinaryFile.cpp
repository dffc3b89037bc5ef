#include "lexicon/BinaryFile.h"

namespace kelvo {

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
