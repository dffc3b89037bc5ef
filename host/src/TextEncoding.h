// Character-set handling of the tool: the library works on GB2312 bytes, while
// files and file names on Linux are mostly UTF-8. Conversions go through
// iconv(3) and never fail: a byte that does not convert becomes a replacement
// character, so whatever the library wrote can always be shown.
#ifndef KELVOHOST_TEXTENCODING_H_
#define KELVOHOST_TEXTENCODING_H_

#include <string>

namespace kelvocluster {

// How the bytes of an input file are to be read.
enum class InputEncoding {
  kAuto,     // UTF-8 when the bytes are valid UTF-8 with non-ASCII bytes, else GB
  kGb2312,   // GB2312 bytes, passed on unchanged
  kGbk,      // GBK bytes, passed on unchanged
  kGb18030,  // GB18030 bytes, passed on unchanged
  kUtf8,     // UTF-8, always converted
};

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). NUL bytes count as valid.
bool IsValidUtf8(const std::string& bytes);

// True when some byte of `bytes` is 0x80 or above.
bool HasNonAscii(const std::string& bytes);

// The automatic rule: true when `bytes` should be read as UTF-8, that is when
// it is valid UTF-8 and holds at least one non-ASCII byte.
bool LooksLikeUtf8(const std::string& bytes);

// Converts `bytes` from the character set `from` to `to` (iconv names). A
// sequence that does not convert is replaced by `replacement` (given in the
// target set) and the conversion goes on after its first byte; `*replaced`,
// when given, receives the number of replacements. Throws std::runtime_error
// only when iconv does not know the pair.
std::string ConvertCharset(const std::string& bytes, const char* from, const char* to,
                           const std::string& replacement, size_t* replaced = nullptr);

// UTF-8 to GB18030 (a superset of GB2312 that covers all of Unicode), with a
// leading byte-order mark dropped.
std::string Utf8ToGb(const std::string& utf8);

// GB18030 (and so GB2312 and GBK) to UTF-8; undecodable bytes become U+FFFD.
std::string GbToUtf8(const std::string& gb);

// The bytes to hand to the library for a file read as `encoding`: converted
// to GB18030 when it is read as UTF-8, unchanged otherwise. `*ok` becomes
// false when the text was to be UTF-8 but is not well-formed (nothing is
// converted then).
std::string PrepareForLibrary(const std::string& bytes, InputEncoding encoding, bool* ok);

// The automatic rule applied to a signature (a path as the user gave it, or
// a path followed by ":N"): UTF-8 names become GB18030, others stay.
std::string SignatureForLibrary(const std::string& signature);

}  // namespace kelvocluster

#endif  // KELVOHOST_TEXTENCODING_H_
