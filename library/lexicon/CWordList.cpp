#include "lexicon/CWordList.h"

#include <cstring>
#include <new>

#include "lexicon/BinaryFile.h"

namespace kelvo {

CWordList::CWordList()
    : reserved_(0), wordCount_(0), offsets_(nullptr), textPool_(nullptr), poolSize_(0) {}

CWordList::~CWordList() {
  delete[] offsets_;
  delete[] textPool_;
}

bool CWordList::Load(std::FILE* file) {
  if (file == nullptr) return false;
  bool ok = false;
  int32_t header[2] = {0, 0};  // reserved, N
  int32_t poolSize = 0;
  int32_t* offsets = nullptr;
  char* pool = nullptr;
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
  } while (false);
  std::fclose(file);
  if (!ok) {
    delete[] offsets;
    delete[] pool;
    return false;
  }
  delete[] offsets_;
  delete[] textPool_;
  reserved_ = header[0];
  wordCount_ = header[1];
  offsets_ = offsets;
  textPool_ = pool;
  poolSize_ = poolSize;
  return true;
}

}  // namespace kelvo
