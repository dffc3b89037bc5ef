#include "lexicon/CWordList.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "lexicon/BinaryFile.h"

namespace kelvo {

Status CWordList::Load(std::FILE* file) {
  if (file == nullptr) return Status::Error("no file");
  const FileCloser closer(file);
  int32_t header[2] = {0, 0};  // reserved, N
  const int64_t size = RemainingBytes(file);
  if (size < 12 || !ReadExactly(file, header, 8)) return Status::Error("shorter than its header");
  const int64_t count = header[1];
  if (count < 0) return Status::Error("negative word count");
  if (12 + 4 * count > size) return Status::Error("shorter than its offsets");
  std::vector<int32_t> offsets(static_cast<size_t>(count) + 1);
  int32_t poolSize = 0;
  if (!ReadExactly(file, offsets.data(), 4 * (count + 1)) || !ReadExactly(file, &poolSize, 4)) {
    return Status::Error("cannot read the offsets");
  }
  if (poolSize < 0) return Status::Error("negative pool size");
  if (size != 12 + 4 * count + 4 + static_cast<int64_t>(poolSize)) {
    return Status::Error("file size does not match its counts");
  }
  std::vector<char> pool(static_cast<size_t>(poolSize) + 1);
  if (!ReadExactly(file, pool.data(), poolSize)) return Status::Error("cannot read the text pool");

  // Every text must start inside the pool and end with a NUL inside it:
  // its offset may not lie beyond the pool's last NUL.
  int64_t lastNul = -1;
  for (int64_t i = poolSize - 1; i >= 0; --i) {
    if (pool[i] == '\0') {
      lastNul = i;
      break;
    }
  }
  for (int64_t i = 0; i < count; ++i) {
    if (offsets[i] < 0 || offsets[i] > lastNul) {
      return Status::Error("a word's offset lies outside the pool's texts");
    }
  }
  // At most kLongWord bytes are scanned per word, so a pool of long texts
  // shared by many ids still loads in linear time.
  std::vector<uint8_t> lengths(static_cast<size_t>(count) + 1);
  for (int64_t i = 0; i < count; ++i) {
    const char* text = pool.data() + offsets[i];
    const size_t room = std::min<size_t>(kLongWord, static_cast<size_t>(lastNul - offsets[i] + 1));
    const void* nul = std::memchr(text, '\0', room);
    lengths[i] =
        nul == nullptr ? kLongWord : static_cast<uint8_t>(static_cast<const char*>(nul) - text);
  }

  wordCount_ = header[1];
  offsets_ = std::move(offsets);
  textPool_ = std::move(pool);
  lengths_ = std::move(lengths);
  return Status();
}

}  // namespace kelvo
