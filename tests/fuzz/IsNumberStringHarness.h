// Fuzz harness of IsNumberString: arbitrary bytes in a buffer of exactly the
// string's size (so a read past the NUL is an out-of-bounds read), compared
// with a reference written from the rule's definition, character by whole
// character. Strings ending in a lone lead byte are judged however the
// implementation likes; for them only the absence of faults is checked.
#ifndef KELVO_TESTS_FUZZ_ISNUMBERSTRINGHARNESS_H_
#define KELVO_TESTS_FUZZ_ISNUMBERSTRINGHARNESS_H_

#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "lexicon/IsNumberString.h"

namespace kelvo_fuzz {

// The number test from its definition: sign, full-width digits, separator
// and full-width digits, ASCII digits, separator and ASCII digits, then one
// percent sign or a run of magnitude characters, and nothing after.
inline bool ReferenceIsNumber(const std::string& s) {
  // The string as whole characters: a byte of 0x80 or above with a byte
  // after it is one two-byte character.
  std::vector<unsigned> chars;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b >= 0x80 && i + 1 < s.size()) {
      chars.push_back((b << 8) | static_cast<unsigned char>(s[i + 1]));
      i += 2;
    } else {
      chars.push_back(b);
      i += 1;
    }
  }
  auto in = [](unsigned c, std::initializer_list<unsigned> set) {
    for (unsigned m : set)
      if (m == c) return true;
    return false;
  };
  const std::initializer_list<unsigned> signs = {0xA1C0, 0xB5DA, 0xA1AA, 0xA3AB, '+', '-'};
  const std::initializer_list<unsigned> separators = {0xA1C3, 0xA1A4, 0xA3AE, 0xA3AF, '.', '/'};
  const std::initializer_list<unsigned> percents = {0xA3A5, 0xA1EB, '%'};
  const std::initializer_list<unsigned> magnitudes = {0xB0D9, 0xC7A7, 0xCDF2, 0xD2DA,
                                                      0xB0DB, 0xC7AA, 0xD5D7};
  auto fullWidthDigit = [](unsigned c) { return c >= 0xA3B0 && c <= 0xA3B9; };
  auto asciiDigit = [](unsigned c) { return c >= '0' && c <= '9'; };

  size_t i = 0;
  const size_t n = chars.size();
  if (n == 0) return true;
  if (in(chars[i], signs)) ++i;
  while (i < n && fullWidthDigit(chars[i])) ++i;
  if (i == n) return true;
  if (i > 0 && in(chars[i], separators)) {
    ++i;
    while (i < n && fullWidthDigit(chars[i])) ++i;
  }
  if (i == n) return true;
  while (i < n && asciiDigit(chars[i])) ++i;
  if (i == n) return true;
  if (i > 0 && in(chars[i], separators)) {
    ++i;
    while (i < n && asciiDigit(chars[i])) ++i;
  }
  if (i < n && in(chars[i], percents)) return i + 1 == n;
  while (i < n && in(chars[i], magnitudes)) ++i;
  return i == n;
}

inline void CheckIsNumberString(const std::string& text) {
  KELVO_FUZZ_CHECK(text.find('\0') == std::string::npos);
  // Exactly the string and its NUL, on the heap, so a read past it is caught.
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  const bool got = kelvo::IsNumberString(copy.get());
  // A lone lead byte at the end is the implementer's choice. So is what a
  // reading of it as the start of a two-byte character would have meant.
  size_t last = 0;
  for (size_t i = 0; i < text.size();) {
    last = i;
    i += (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size()) ? 2 : 1;
  }
  const bool loneLeadAtEnd =
      !text.empty() && last == text.size() - 1 && static_cast<unsigned char>(text[last]) >= 0x80;
  if (!loneLeadAtEnd) KELVO_FUZZ_CHECK(got == ReferenceIsNumber(text));
}

// The fuzz entry: the input cut at its first NUL is the string; so is every
// suffix of it that starts after a NUL, up to a few of them.
inline void FuzzIsNumberString(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t from = 0;
  for (int piece = 0; piece < 8 && from <= bytes.size(); ++piece) {
    const size_t nul = bytes.find('\0', from);
    CheckIsNumberString(
        bytes.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
    if (nul == std::string::npos) break;
    from = nul + 1;
  }
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_ISNUMBERSTRINGHARNESS_H_
