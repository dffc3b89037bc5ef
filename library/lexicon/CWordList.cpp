#include "lexicon/CWordList.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "lexicon/BinaryFile.h"

namespace kelvo {

CWordList::CWordList()
    : reserved_(0),
      wordCount_(0),
      offsets_(nullptr),
      textPool_(nullptr),
      poolSize_(0),
      lengths_(nullptr) {}

CWordList::~CWordList() {
  delete[] offsets_;
  delete[] textPool_;
  delete[] lengths_;
}

bool CWordList::Load(std::FILE* file) {
  if (file == nullptr) return false;
  bool ok = false;
  int32_t header[2] = {0, 0};  // reserved, N
  int32_t poolSize = 0;
  int32_t* offsets = nullptr;
  char* pool = nullptr;
  uint8_t* lengths = nullptr;
  do {
    const int64_t size = RemainingBytes(file);
    if (size < 12 || !ReadExactly(file, header, 8)) break;
    const int64_t count = header[1];
    if (count < 0 || 12 + 4 * count > size) break;
    offsets = new (std::nothrow) int32_t[static_cast<size_t>(count) + 1];
    if (offsets == nullptr || !ReadExactly(file, offsets, 4 * (count + 1))) break;
    if (!ReadExactly(file, &poolSize, 4) || poolSize < 0) break;
    if (size != 12 + 4 * count + 4 + static_cast<int64_t>(poolSize)) break;
    pool = new (std::nothrow) char[static_cast<size_t>(poolSize) + 1];
    if (pool == nullptr || !ReadExactly(file, pool, poolSize)) break;
    // Every text must start inside the pool and end with a NUL inside it:
    // its offset may not lie beyond the pool's last NUL.
    int64_t lastNul = -1;
    for (int64_t i = poolSize - 1; i >= 0; --i) {
      if (pool[i] == '\0') {
        lastNul = i;
        break;
      }
    }
    ok = true;
    for (int64_t i = 0; ok && i < count; ++i) ok = offsets[i] >= 0 && offsets[i] <= lastNul;
    if (!ok) break;
    lengths = new (std::nothrow) uint8_t[static_cast<size_t>(count) + 1];
    if (lengths == nullptr) {
      ok = false;
      break;
    }
    // At most kLongWord bytes are scanned per word, so a pool of long texts
    // shared by many ids still loads in linear time.
    for (int64_t i = 0; i < count; ++i) {
      const char* text = pool + offsets[i];
      const size_t room = std::min<size_t>(kLongWord, static_cast<size_t>(lastNul - offsets[i] + 1));
      const void* nul = std::memchr(text, '\0', room);
      lengths[i] = nul == nullptr ? kLongWord
                                  : static_cast<uint8_t>(static_cast<const char*>(nul) - text);
    }
  } while (false);
  std::fclose(file);
  if (!ok) {
    delete[] offsets;
    delete[] pool;
    delete[] lengths;
    return false;
  }
  delete[] offsets_;
  delete[] textPool_;
  delete[] lengths_;
  reserved_ = header[0];
  wordCount_ = header[1];
  offsets_ = offsets;
  textPool_ = pool;
  poolSize_ = poolSize;
  lengths_ = lengths;
  return true;
}

}  // namespace kelvo
