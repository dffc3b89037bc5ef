// GB18030 to UTF-8 and back on POSIX systems, through iconv.
#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "platform/CodePage.h"

namespace platform {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Converts `in` from the iconv encoding `from` to `to`, appending to *out. A
// byte where no character can be read (or a character cut off at the end)
// becomes `replacement`, and conversion goes on with the next byte. False,
// with *out untouched, when the system has no such converter.
bool ConvertWithIconv(const char* to, const char* from, std::string_view in,
                      const char* replacement, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* next = const_cast<char*>(in.data());  // iconv does not write through it
  std::size_t inLeft = in.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &next, &inLeft, &outPtr, &outLeft);
    out->append(buffer, sizeof buffer - outLeft);
    if (rc == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip one byte.
      *out += replacement;
      ++next;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return true;
}

}  // namespace

std::string Gb18030ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2 + 4);
  if (ConvertWithIconv("UTF-8", "GB18030", bytes, kReplacement, &out)) return out;
  // No converter: keep ASCII, mark everything else.
  for (char ch : bytes) {
    if (static_cast<unsigned char>(ch) < 0x80) {
      out += ch;
    } else {
      out += kReplacement;
    }
  }
  return out;
}

std::string Utf8ToGb18030(std::string_view utf8) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  std::string out;
  out.reserve(utf8.size());
  // Only input that is not well-formed UTF-8 has bytes to skip.
  if (ConvertWithIconv("GB18030", "UTF-8", utf8, "?", &out)) return out;
  // No converter: keep ASCII, mark every other character.
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c >= 0xC0) {
      out += '?';
    }
  }
  return out;
}

}  // namespace platform
