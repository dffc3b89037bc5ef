/*
 * Validates UTF-8 and GB2312 byte by byte and uses both checks to choose, for each line, between
 * copying it and decoding it. The choice is made per line, so one text can mix both encodings.
 */
#include "platform/CodePage.h"

#include <cstddef>

namespace platform {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t length;
    unsigned char lowest = 0x80;  // bounds of the second byte
    unsigned char highest = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) lowest = 0xA0;   // no overlong form
      if (c == 0xED) highest = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      // Below 0x90 the form would be overlong; after 0xF4, a second byte above 0x8F would exceed
      // U+10FFFF.
      if (c == 0xF0) lowest = 0x90;
      if (c == 0xF4) highest = 0x8F;
    } else {
      return false;
    }
    // A character cut off at the end is invalid; this check also keeps the reads below in range.
    if (n - i < length) return false;
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second < lowest || second > highest) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (!IsContinuation(static_cast<unsigned char>(bytes[i + k]))) return false;
    }
    i += length;
  }
  return true;
}

bool IsValidGb2312(std::string_view bytes) {
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c < 0xA1 || c > 0xF7 || i + 1 >= n) return false;
    const auto trail = static_cast<unsigned char>(bytes[i + 1]);
    if (trail < 0xA1 || trail > 0xFE) return false;
    i += 2;
  }
  return true;
}

// Gb18030ToUtf8 is each system's own: posix/CodePageConverter.cpp, win32/CodePageConverter.cpp.

std::string SystemTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The line keeps its line feed, so the joined output needs none added.
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(start, end - start);
    // Bytes valid in both encodings are decoded as GB18030. E4 BD A0 is copied: E4 BD is a GB2312
    // pair, but A0 cannot lead another.
    if (IsValidUtf8(line) && !IsValidGb2312(line)) {
      out.append(line.data(), line.size());
    } else {
      out += Gb18030ToUtf8(line);
    }
    start = end;
  }
  return out;
}

}  // namespace platform
