#include "lexicon/CUnigram.h"

#include <memory>

#include "lexicon/BinaryFile.h"

namespace kelvo {

CUnigram::CUnigram()
    : reserved1_(0), wordCount_(0), reserved2_(0), classes_(nullptr), stopBits_(nullptr) {}

CUnigram::~CUnigram() {
  delete[] classes_;
  delete[] stopBits_;
}

Status CUnigram::Load(std::FILE* file) {
  if (file == nullptr) return Status::Error("no file");
  const FileCloser closer(file);
  int32_t header[3] = {0, 0, 0};  // reserved, N, reserved
  const int64_t size = RemainingBytes(file);
  if (size < 12 || !ReadExactly(file, header, 12)) return Status::Error("shorter than its header");
  const int64_t count = header[1];
  if (count < 0) return Status::Error("negative word count");
  if (size != 12 + 4 * (count + 1)) return Status::Error("file size does not match its count");
  std::unique_ptr<int32_t[]> classes(new int32_t[static_cast<size_t>(count) + 1]);
  if (!ReadExactly(file, classes.get(), 4 * (count + 1))) {
    return Status::Error("cannot read the classes");
  }
  const size_t bitWords = static_cast<size_t>(count) / 64 + 1;
  std::unique_ptr<uint64_t[]> stopBits(new uint64_t[bitWords]());
  for (int64_t id = 0; id < count; ++id) {
    if (classes[id] == 1) stopBits[static_cast<size_t>(id) >> 6] |= uint64_t{1} << (id & 63);
  }
  delete[] classes_;
  delete[] stopBits_;
  reserved1_ = header[0];
  wordCount_ = header[1];
  reserved2_ = header[2];
  classes_ = classes.release();
  stopBits_ = stopBits.release();
  return Status();
}

}  // namespace kelvo
