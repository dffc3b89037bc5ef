#include "base/GbToUtf8.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace kelvo {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the GB18030 character at s[i]: 1, 2 or 4 bytes, by its
// lead and second byte; 1 for a byte that starts no character.
size_t CharacterLength(const std::string& s, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x81 || lead == 0xFF || i + 1 >= s.size()) return 1;
  const unsigned char second = static_cast<unsigned char>(s[i + 1]);
  if (second >= 0x30 && second <= 0x39) return i + 3 < s.size() ? 4 : 1;
  return 2;
}

#if defined(_WIN32)
// One character through the code page (936, GBK, for two bytes, which every
// Windows and Wine has; 54936, GB18030, for four); empty when it does not
// convert.
std::string ConvertOne(const char* bytes, int length) {
  wchar_t wide[4];
  const UINT page = length == 2 ? 936 : 54936;
  const int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes, length, wide, 4);
  if (n <= 0) return std::string();
  char out[16];
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide, n, out, sizeof out, nullptr, nullptr);
  return m > 0 ? std::string(out, static_cast<size_t>(m)) : std::string();
}
#else
// One character through iconv; empty when it does not convert.
std::string ConvertOne(iconv_t cd, const char* bytes, size_t length) {
  char out[16];
  char* in = const_cast<char*>(bytes);
  size_t inLeft = length;
  char* outPtr = out;
  size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return std::string();
  }
  return std::string(out, sizeof out - outLeft);
}
#endif

}  // namespace

std::string GbToUtf8(const std::string& gb) {
  std::string out;
  out.reserve(gb.size() + gb.size() / 2);
#if !defined(_WIN32)
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (const char c : gb)
      out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : kReplacement;
    return out;
  }
#endif
  size_t i = 0;
  while (i < gb.size()) {
    if (static_cast<unsigned char>(gb[i]) < 0x80) {
      out += gb[i++];
      continue;
    }
    const size_t n = CharacterLength(gb, i);
#if defined(_WIN32)
    const std::string c = n > 1 ? ConvertOne(gb.data() + i, static_cast<int>(n)) : std::string();
#else
    const std::string c = n > 1 ? ConvertOne(cd, gb.data() + i, n) : std::string();
#endif
    if (c.empty()) {
      out += kReplacement;
      ++i;
    } else {
      out += c;
      i += n;
    }
  }
#if !defined(_WIN32)
  iconv_close(cd);
#endif
  return out;
}

}  // namespace kelvo
