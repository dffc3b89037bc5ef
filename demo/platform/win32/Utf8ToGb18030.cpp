// UTF-8 to GB18030 on Windows, through UTF-16 and the system's code page
// 54936 (or, where the system lacks it, as Wine does, code page 936, the GBK
// subset, which writes "?" for a character it lacks).
#include "platform/CodePage.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <climits>

namespace platform {

namespace {

constexpr UINT kCodePageGb18030 = 54936;
constexpr UINT kCodePageGbk = 936;

}  // namespace

std::string Utf8ToGb18030(std::string_view utf8) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return std::string();
  const int length = static_cast<int>(utf8.size());
  const int wideLength = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (wideLength <= 0) return std::string();
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), wideLength);
  UINT codePage = kCodePageGb18030;
  int outLength =
      ::WideCharToMultiByte(codePage, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (outLength <= 0) {
    codePage = kCodePageGbk;
    outLength =
        ::WideCharToMultiByte(codePage, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  }
  if (outLength <= 0) return std::string();
  std::string out(static_cast<std::size_t>(outLength), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), wideLength, out.data(), outLength, nullptr,
                        nullptr);
  return out;
}

}  // namespace platform
