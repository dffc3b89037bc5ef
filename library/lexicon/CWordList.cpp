#include "lexicon/CWordList.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "lexicon/BinaryFile.h"

namespace kelvo {

bool CWordList::Load(std::FILE* opened) {
  if (opened == nullptr) return false;
  const UniqueFile file(opened);
  const int64_t size = RemainingBytes(file.get());
  int32_t header[2] = {0, 0};  // reserved, N
  if (size < 12 || !ReadExactly(file.get(), header, 8)) return false;
  const int64_t count = header[1];
  if (count < 0 || 12 + 4 * count > size) return false;
  std::vector<int32_t> offsets(static_cast<size_t>(count) + 1);
  if (!ReadExactly(file.get(), offsets.data(), 4 * (count + 1))) return false;
  int32_t poolSize = 0;
  if (!ReadExactly(file.get(), &poolSize, 4) || poolSize < 0) return false;
  if (size != 12 + 4 * count + 4 + static_cast<int64_t>(poolSize)) return false;
  std::vector<char> pool(static_cast<size_t>(poolSize) + 1);
  if (!ReadExactly(file.get(), pool.data(), poolSize)) return false;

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
    if (offsets[i] < 0 || offsets[i] > lastNul) return false;
  }
  // At most kLongWord bytes are scanned per word, so a pool of long texts
  // shared by many ids still loads in linear time.
  std::vector<uint8_t> lengths(static_cast<size_t>(count) + 1);
  for (int64_t i = 0; i < count; ++i) {
    const char* text = pool.data() + offsets[i];
    const size_t room = std::min<size_t>(kLongWord, static_cast<size_t>(lastNul - offsets[i] + 1));
    const void* nul = std::memchr(text, '\0', room);
    lengths[i] = nul == nullptr ? kLongWord
                                : static_cast<uint8_t>(static_cast<const char*>(nul) - text);
  }

  wordCount_ = header[1];
  offsets_ = std::move(offsets);
  textPool_ = std::move(pool);
  lengths_ = std::move(lengths);
  return true;
}

}  // namespace kelvo
