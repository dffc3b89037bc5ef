// Helpers shared by the fuzz targets and by the tests that replay their
// inputs: a check that stops the process loudly, a reader that takes typed
// values from the front of a fuzz input and a private scratch directory for
// the files a target writes. Files and directories are the test support's
// (support/TempWorkdir.h).
#ifndef KELVO_TESTS_FUZZ_FUZZSUPPORT_H_
#define KELVO_TESTS_FUZZ_FUZZSUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/TempWorkdir.h"

namespace kelvo_fuzz {

// Reports a broken property and aborts, so that the fuzzer keeps the input
// and a replaying test fails with the message.
[[noreturn]] inline void CheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

#define KELVO_FUZZ_CHECK(condition)                                              \
  do {                                                                           \
    if (!(condition)) ::kelvo_fuzz::CheckFailed(#condition, __FILE__, __LINE__); \
  } while (0)

// Reads values from the front of a byte string; past the end every value is 0
// and every byte run is empty, so any input decodes to something.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t left() const { return size_ - pos_; }
  bool empty() const { return pos_ >= size_; }
  uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t U16() {
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
  }
  int32_t I32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
  }
  // Up to n bytes (fewer at the end of the input).
  std::string Bytes(size_t n) {
    const size_t take = n < left() ? n : left();
    std::string out(reinterpret_cast<const char*>(data_ + pos_), take);
    pos_ += take;
    return out;
  }
  std::string Rest() { return Bytes(left()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// The bytes before the first NUL: what a C string made of `bytes` holds.
inline std::string CutAtNul(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// A directory of this process's own under the system's temporary directory,
// made on first use and removed when the process exits normally.
inline const std::string& ScratchDir() {
  static const kelvo_test::TempWorkdir dir(kelvo_test::TempWorkdir::kStayOutside);
  return dir.path();
}

// A path inside ScratchDir().
inline std::string ScratchPath(const std::string& name) { return ScratchDir() + "/" + name; }

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_FUZZSUPPORT_H_
