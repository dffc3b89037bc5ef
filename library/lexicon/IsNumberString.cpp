#include "lexicon/IsNumberString.h"

#include <cstddef>
#include <cstring>

namespace kelvo {

namespace {

// Character sets of the test, as GB2312 two-byte codes and ASCII bytes.
// Signs: plus-minus, the ordinal prefix U+7B2C, dash, full-width plus, + and -.
constexpr unsigned kSigns[] = {0xA1C0, 0xB5DA, 0xA1AA, 0xA3AB, '+', '-'};
// Separators: ratio colon, middle dot, full-width full stop and slash, . and /.
constexpr unsigned kSeparators[] = {0xA1C3, 0xA1A4, 0xA3AE, 0xA3AF, '.', '/'};
// Percent signs: full-width percent, per mille, %.
constexpr unsigned kPercents[] = {0xA3A5, 0xA1EB, '%'};
// Magnitudes: hundred, thousand, ten thousand, hundred million, the formal
// hundred and thousand, trillion (U+767E 5343 4E07 4EBF 4F70 4EDF 5146).
constexpr unsigned kMagnitudes[] = {0xB0D9, 0xC7A7, 0xCDF2, 0xD2DA, 0xB0DB, 0xC7AA, 0xD5D7};
// Full-width digits run from 0xA3B0 to 0xA3B9.

// A cursor over the string, reading one whole character at a time: a byte
// of 0x80 or above with a byte after it is a two-byte character.
class Cursor {
 public:
  explicit Cursor(const char* text)
      : text_(reinterpret_cast<const unsigned char*>(text)), length_(std::strlen(text)) {}

  bool AtEnd() const { return pos_ >= length_; }
  bool AtStart() const { return pos_ == 0; }
  // Code and size of the next character; 0 at the end.
  unsigned Peek(size_t* size) const {
    if (AtEnd()) {
      *size = 0;
      return 0;
    }
    if (text_[pos_] >= 0x80 && pos_ + 1 < length_) {
      *size = 2;
      return (static_cast<unsigned>(text_[pos_]) << 8) | text_[pos_ + 1];
    }
    *size = 1;
    return text_[pos_];
  }
  template <size_t N>
  bool SkipOne(const unsigned (&set)[N]) {
    size_t size;
    const unsigned code = Peek(&size);
    if (size == 0) return false;
    for (unsigned member : set) {
      if (member == code) {
        pos_ += size;
        return true;
      }
    }
    return false;
  }
  template <size_t N>
  void SkipRun(const unsigned (&set)[N]) {
    while (SkipOne(set)) {
    }
  }
  void SkipFullWidthDigits() {
    size_t size;
    for (unsigned code = Peek(&size); size == 2 && code >= 0xA3B0 && code <= 0xA3B9;
         code = Peek(&size)) {
      pos_ += 2;
    }
  }
  void SkipAsciiDigits() {
    while (!AtEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
  }
  // A separator that is not the string's first character.
  bool SkipSeparator() { return !AtStart() && SkipOne(kSeparators); }

 private:
  const unsigned char* text_;
  size_t length_;
  size_t pos_ = 0;
};

}  // namespace

bool IsNumberString(const char* text) {
  if (text == nullptr) return false;
  Cursor c(text);
  if (c.AtEnd()) return true;
  c.SkipOne(kSigns);
  c.SkipFullWidthDigits();
  if (c.AtEnd()) return true;
  if (c.SkipSeparator()) c.SkipFullWidthDigits();
  if (c.AtEnd()) return true;
  c.SkipAsciiDigits();
  if (c.AtEnd()) return true;
  if (c.SkipSeparator()) c.SkipAsciiDigits();
  if (c.SkipOne(kPercents)) return c.AtEnd();
  c.SkipRun(kMagnitudes);
  return c.AtEnd();
}

}  // namespace kelvo
