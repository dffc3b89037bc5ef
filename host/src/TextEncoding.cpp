/*
 * Checks UTF-8 by hand and converts between character sets with iconv. The functions that prepare
 * input decide from the bytes, or from the encoding asked for, whether to convert; conversion then
 * runs through ConvertCharset, which borrows a per-thread descriptor from CachedHandle and
 * replaces what does not convert instead of stopping.
 */
#include "TextEncoding.h"

#include <errno.h>
#include <iconv.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace kelvocluster {

namespace {

// Number of continuation bytes that follow lead byte `b` in UTF-8, or -1 when
// `b` cannot start a sequence.
int Utf8TrailCount(unsigned char b) {
  if (b < 0x80) return 0;
  // 0xC0 and 0xC1 are left out, as they could only start overlong forms.
  if (b >= 0xC2 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xEF) return 2;
  if (b >= 0xF0 && b <= 0xF4) return 3;
  return -1;
}

// Owns one iconv conversion descriptor.
class IconvHandle {
 public:
  IconvHandle(const char* from, const char* to) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
    }
  }
  ~IconvHandle() { iconv_close(cd_); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;  // the descriptor, valid for the object's life
};

// The conversion descriptor for a pair of character sets, opened once per
// thread (opening one costs far more than converting a short text), in its
// initial shift state.
iconv_t CachedHandle(const char* from, const char* to) {
  thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<IconvHandle>> cache;
  std::unique_ptr<IconvHandle>& handle = cache[{from, to}];
  // If opening throws, the entry stays null and the next call tries again.
  if (!handle) handle = std::make_unique<IconvHandle>(from, to);
  // An earlier conversion may have left a shift state behind; this call resets it.
  iconv(handle->get(), nullptr, nullptr, nullptr, nullptr);
  return handle->get();
}

}  // namespace

bool IsValidUtf8(const std::string& bytes) {
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    const int trail = Utf8TrailCount(b);
    // Compares with the bytes left after the lead: "\xE4\xB8" at i = 0 has n - i - 1 = 1, below
    // the 2 needed, so it is cut off. As i < n, the subtraction cannot wrap.
    if (trail < 0 || static_cast<size_t>(trail) > n - i - 1) return false;
    for (int k = 1; k <= trail; ++k) {
      const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
    }
    if (trail >= 2) {
      const unsigned char c = static_cast<unsigned char>(bytes[i + 1]);
      if (b == 0xE0 && c < 0xA0) return false;  // overlong
      if (b == 0xED && c > 0x9F) return false;  // surrogate
      if (b == 0xF0 && c < 0x90) return false;  // overlong
      if (b == 0xF4 && c > 0x8F) return false;  // above U+10FFFF
    }
    i += static_cast<size_t>(trail) + 1;
  }
  return true;
}

bool HasNonAscii(const std::string& bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

bool LooksLikeUtf8(const std::string& bytes) { return HasNonAscii(bytes) && IsValidUtf8(bytes); }

std::string ConvertCharset(const std::string& bytes, const char* from, const char* to,
                           const std::string& replacement, size_t* replaced) {
  const iconv_t cd = CachedHandle(from, to);
  std::string out;
  // A first guess; the E2BIG case below enlarges it.
  out.resize(bytes.size() * 2 + 16);
  size_t used = 0;
  size_t count = 0;
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  bool flushing = false;
  for (;;) {
    // Taken anew in each round, since a resize may move the buffer.
    char* outPtr = &out[used];
    size_t outLeft = out.size() - used;
    const size_t rc = flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                               : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    const int err = errno;
    // iconv may have written output before it failed, so that is counted before the result is
    // judged.
    used = out.size() - outLeft;
    if (rc != static_cast<size_t>(-1)) {
      if (flushing) break;
      flushing = true;  // all input taken: write any pending shift state
      continue;
    }
    if (err == E2BIG) {
      // in and inLeft already stand past the converted part, so the next round goes on from there.
      out.resize(out.size() * 2 + 16);
    } else if ((err == EILSEQ || err == EINVAL) && !flushing && inLeft > 0) {
      // Not convertible here (or cut off at the end): replace one byte.
      if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
      // The GB bytes "A\x81" give A, then EINVAL for the lone lead byte: the replacement goes in,
      // inLeft falls to 0 and count becomes 1.
      out.replace(used, replacement.size(), replacement);
      used += replacement.size();
      ++in;
      --inLeft;
      ++count;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    } else {
      break;
    }
  }
  out.resize(used);
  if (replaced != nullptr) *replaced = count;
  return out;
}

std::string Utf8ToGb(const std::string& utf8) {
  // Left in, the mark would be converted as a character at the start of the text.
  const bool bom = utf8.size() >= 3 && utf8.compare(0, 3, "\xEF\xBB\xBF") == 0;
  return ConvertCharset(bom ? utf8.substr(3) : utf8, "UTF-8", "GB18030", "?");
}

std::string GbToUtf8(const std::string& gb) {
  // ASCII bytes are the same in both sets, so such text needs no conversion.
  if (!HasNonAscii(gb)) return gb;
  return ConvertCharset(gb, "GB18030", "UTF-8", "\xEF\xBF\xBD");
}

std::string PrepareForLibrary(const std::string& bytes, InputEncoding encoding, bool* ok) {
  *ok = true;
  switch (encoding) {
    case InputEncoding::kAuto:
      return LooksLikeUtf8(bytes) ? Utf8ToGb(bytes) : bytes;
    case InputEncoding::kUtf8:
      if (!IsValidUtf8(bytes)) {
        *ok = false;
        return std::string();
      }
      // A byte-order mark counts as non-ASCII, so ASCII text behind one still goes through
      // Utf8ToGb and loses it.
      return HasNonAscii(bytes) ? Utf8ToGb(bytes) : bytes;
    case InputEncoding::kGb2312:
    case InputEncoding::kGbk:
    case InputEncoding::kGb18030:
      break;
  }
  return bytes;
}

std::string SignatureForLibrary(const std::string& signature) {
  return LooksLikeUtf8(signature) ? Utf8ToGb(signature) : signature;
}

}  // namespace kelvocluster
