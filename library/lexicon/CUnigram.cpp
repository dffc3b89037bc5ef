#include "lexicon/CUnigram.h"

#include <new>

#include "lexicon/BinaryFile.h"

namespace kelvo {

CUnigram::CUnigram() : reserved1_(0), wordCount_(0), reserved2_(0), classes_(nullptr) {}

CUnigram::~CUnigram() { delete[] classes_; }

bool CUnigram::Load(std::FILE* file) {
  if (file == nullptr) return false;
  bool ok = false;
  int32_t header[3] = {0, 0, 0};  // reserved, N, reserved
  int32_t* classes = nullptr;
  do {
    const int64_t size = RemainingBytes(file);
    if (size < 12 || !ReadExactly(file, header, 12)) break;
    const int64_t count = header[1];
    if (count < 0 || size != 12 + 4 * (count + 1)) break;
    classes = new (std::nothrow) int32_t[static_cast<size_t>(count) + 1];
    if (classes == nullptr || !ReadExactly(file, classes, 4 * (count + 1))) break;
    ok = true;
  } while (false);
  std::fclose(file);
  if (!ok) {
    delete[] classes;
    return false;
  }
  delete[] classes_;
  reserved1_ = header[0];
  wordCount_ = header[1];
  reserved2_ = header[2];
  classes_ = classes;
  return true;
}

}  // namespace kelvo
