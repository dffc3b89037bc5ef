#include "lexicon/CUnigram.h"

#include <new>

#include "lexicon/BinaryFile.h"

namespace kelvo {

CUnigram::CUnigram()
    : reserved1_(0), wordCount_(0), reserved2_(0), classes_(nullptr), stopBits_(nullptr) {}

CUnigram::~CUnigram() {
  delete[] classes_;
  delete[] stopBits_;
}

bool CUnigram::Load(std::FILE* file) {
  if (file == nullptr) return false;
  bool ok = false;
  int32_t header[3] = {0, 0, 0};  // reserved, N, reserved
  int32_t* classes = nullptr;
  uint64_t* stopBits = nullptr;
  do {
    const int64_t size = RemainingBytes(file);
    if (size < 12 || !ReadExactly(file, header, 12)) break;
    const int64_t count = header[1];
    if (count < 0 || size != 12 + 4 * (count + 1)) break;
    classes = new (std::nothrow) int32_t[static_cast<size_t>(count) + 1];
    if (classes == nullptr || !ReadExactly(file, classes, 4 * (count + 1))) break;
    const size_t bitWords = static_cast<size_t>(count) / 64 + 1;
    stopBits = new (std::nothrow) uint64_t[bitWords]();
    if (stopBits == nullptr) break;
    for (int64_t id = 0; id < count; ++id) {
      if (classes[id] == 1) stopBits[static_cast<size_t>(id) >> 6] |= uint64_t{1} << (id & 63);
    }
    ok = true;
  } while (false);
  std::fclose(file);
  if (!ok) {
    delete[] classes;
    delete[] stopBits;
    return false;
  }
  delete[] classes_;
  delete[] stopBits_;
  reserved1_ = header[0];
  wordCount_ = header[1];
  reserved2_ = header[2];
  classes_ = classes;
  stopBits_ = stopBits;
  return true;
}

}  // namespace kelvo
