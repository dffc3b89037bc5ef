// GB18030 to UTF-8 on Windows, through the system's code page 54936 (or,
// where the system lacks it, as Wine does, code page 936, the GBK subset)
// and UTF-16. The system decodes a byte that starts no valid character as
// U+FFFD and goes on.
#include "platform/CodePage.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <climits>

namespace platform {

namespace {

constexpr UINT kCodePageGb18030 = 54936;
constexpr UINT kCodePageGbk = 936;

}  // namespace

std::string Gb18030ToUtf8(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::string();
  const int length = static_cast<int>(bytes.size());
  UINT codePage = kCodePageGb18030;
  int wideLength = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (wideLength <= 0) {
    codePage = kCodePageGbk;
    wideLength = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  }
  if (wideLength <= 0) return std::string();
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), wideLength);
  const int outLength =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (outLength <= 0) return std::string();
  std::string out(static_cast<std::size_t>(outLength), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, out.data(), outLength, nullptr,
                        nullptr);
  return out;
}

}  // namespace platform
