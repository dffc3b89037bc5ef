/*
 * Loads the word classes and derives a bitmap of the stop words, working in local vectors until
 * every check has passed, so that wordCount_, classes_ and stopBits_ change together or not at
 * all.
 */
#include "lexicon/CUnigram.h"

#include <utility>

#include "lexicon/BinaryFile.h"

namespace kelvo {

Status CUnigram::Load(std::FILE* file) {
  if (file == nullptr) return Status::Error("no file");
  const FileCloser closer(file);
  int32_t header[3] = {0, 0, 0};  // reserved, N, reserved
  const int64_t size = RemainingBytes(file);
  if (size < 12 || !ReadExactly(file, header, 12)) return Status::Error("shorter than its header");
  const int64_t count = header[1];
  if (count < 0) return Status::Error("negative word count");
  // With N = 10 the size must be 12 + 4 * 11 = 56 bytes; the eleventh class belongs to no word id.
  if (size != 12 + 4 * (count + 1)) return Status::Error("file size does not match its count");
  std::vector<int32_t> classes(static_cast<size_t>(count) + 1);
  if (!ReadExactly(file, classes.data(), 4 * (count + 1))) {
    return Status::Error("cannot read the classes");
  }
  std::vector<uint64_t> stopBits(static_cast<size_t>(count) / 64 + 1);
  for (int64_t id = 0; id < count; ++id) {
    if (classes[id] == kStopWord)
      stopBits[static_cast<size_t>(id) >> 6] |= uint64_t{1} << (id & 63);
  }

  wordCount_ = header[1];
  classes_ = std::move(classes);
  stopBits_ = std::move(stopBits);
  return Status();
}

}  // namespace kelvo
