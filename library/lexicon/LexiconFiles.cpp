#include "lexicon/LexiconFiles.h"

#include <cstdio>

#include "lexicon/BinaryFile.h"

namespace kelvo {

namespace {

bool WriteInt(std::FILE* file, int32_t value) { return WriteExactly(file, &value, 4); }

}  // namespace

bool WriteWordListFile(const char* path, const std::vector<std::string>& words) {
  // Offsets must fit int32: the pool is limited to 2^31 - 1 bytes.
  int64_t poolSize = 0;
  for (const std::string& w : words) poolSize += static_cast<int64_t>(w.size()) + 1;
  if (poolSize > 0x7FFFFFFF || words.size() > 0x3FFFFFFF) return false;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  // reserved 0, N, N + 1 offsets (entry N is the pool's end), S, the pool.
  bool ok = WriteInt(file, 0) && WriteInt(file, static_cast<int32_t>(words.size()));
  int64_t offset = 0;
  for (size_t i = 0; ok && i < words.size(); ++i) {
    ok = WriteInt(file, static_cast<int32_t>(offset));
    offset += static_cast<int64_t>(words[i].size()) + 1;
  }
  ok = ok && WriteInt(file, static_cast<int32_t>(offset)) &&
       WriteInt(file, static_cast<int32_t>(poolSize));
  for (size_t i = 0; ok && i < words.size(); ++i) {
    ok = WriteExactly(file, words[i].c_str(), static_cast<int64_t>(words[i].size()) + 1);
  }
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

bool WriteClassFile(const char* path, const std::vector<int32_t>& classes) {
  if (classes.size() > 0x3FFFFFFF) return false;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  // reserved 0, N, reserved 0, N + 1 classes (entry N is 0).
  bool ok = WriteInt(file, 0) && WriteInt(file, static_cast<int32_t>(classes.size())) &&
            WriteInt(file, 0) &&
            WriteExactly(file, classes.data(), 4 * static_cast<int64_t>(classes.size())) &&
            WriteInt(file, 0);
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace kelvo
