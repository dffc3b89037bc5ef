// GB18030 to UTF-8 and back on Windows, through UTF-16 and the system's code
// page 54936 (or, where the system lacks it, as Wine does, code page 936, the
// GBK subset, which writes "?" for a character it lacks). The system decodes
// a byte that starts no valid character as U+FFFD and goes on.
#include "platform/CodePage.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <climits>

namespace platform {

namespace {

constexpr UINT kCodePageGb18030 = 54936;
constexpr UINT kCodePageGbk = 936;

// The text in code page `codePage` as UTF-16; empty when it is empty, too
// long for the system's calls, or the system cannot convert it.
std::wstring ToWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::wstring();
  const int length = static_cast<int>(bytes.size());
  const int wideLength = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (wideLength <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), wideLength);
  return wide;
}

// The UTF-16 text in code page `codePage`; empty when it is empty or the
// system cannot convert it.
std::string FromWide(UINT codePage, const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int wideLength = static_cast<int>(wide.size());
  const int outLength =
      ::WideCharToMultiByte(codePage, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (outLength <= 0) return std::string();
  std::string out(static_cast<std::size_t>(outLength), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), wideLength, out.data(), outLength, nullptr,
                        nullptr);
  return out;
}

}  // namespace

std::string Gb18030ToUtf8(std::string_view bytes) {
  std::wstring wide = ToWide(kCodePageGb18030, bytes);
  if (wide.empty()) wide = ToWide(kCodePageGbk, bytes);
  return FromWide(CP_UTF8, wide);
}

std::string Utf8ToGb18030(std::string_view utf8) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  const std::wstring wide = ToWide(CP_UTF8, utf8);
  std::string out = FromWide(kCodePageGb18030, wide);
  if (out.empty()) out = FromWide(kCodePageGbk, wide);
  return out;
}

}  // namespace platform
