// UTF-8 to GB18030 on POSIX systems, through iconv.
#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "platform/CodePage.h"

namespace platform {

std::string Utf8ToGb18030(std::string_view utf8) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  std::string out;
  out.reserve(utf8.size());
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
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
  char* in = const_cast<char*>(utf8.data());  // iconv does not write through it
  std::size_t inLeft = utf8.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    if (rc == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: only for input that is not well-formed; skip a byte.
      out += '?';
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace platform
