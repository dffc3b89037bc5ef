#include "lexicon/CUnigram.h"

#include <utility>

#include "lexicon/BinaryFile.h"

namespace kelvo {

bool CUnigram::Load(std::FILE* opened) {
  if (opened == nullptr) return false;
  const UniqueFile file(opened);
  const int64_t size = RemainingBytes(file.get());
  int32_t header[3] = {0, 0, 0};  // reserved, N, reserved
  if (size < 12 || !ReadExactly(file.get(), header, 12)) return false;
  const int64_t count = header[1];
  if (count < 0 || size != 12 + 4 * (count + 1)) return false;
  std::vector<int32_t> classes(static_cast<size_t>(count) + 1);
  if (!ReadExactly(file.get(), classes.data(), 4 * (count + 1))) return false;
  std::vector<uint64_t> stopBits(static_cast<size_t>(count) / 64 + 1);
  for (int64_t id = 0; id < count; ++id) {
    if (classes[id] == kStopWord) stopBits[static_cast<size_t>(id) >> 6] |= uint64_t{1} << (id & 63);
  }

  wordCount_ = header[1];
  classes_ = std::move(classes);
  stopBits_ = std::move(stopBits);
  return true;
}

}  // namespace kelvo
