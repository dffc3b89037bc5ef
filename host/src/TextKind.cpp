/*
 * Sorts raw document bytes into kinds, first by byte-order mark and then by one pass over the
 * bytes that ends at the first NUL. SkipReason gives the words for the kinds that are skipped, and
 * UnicodeWithBomToUtf8 turns the two marked Unicode kinds into UTF-8, relying on the mark that
 * ClassifyText found.
 */
#include "TextKind.h"

#include "TextEncoding.h"

namespace kelvocluster {

namespace {

bool StartsWith(const std::string& bytes, const char* prefix, size_t length) {
  return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

TextKind ClassifyText(const std::string& bytes) {
  // UTF-32 is tested before UTF-16 because FF FE 00 00 also starts with the UTF-16 little-endian
  // mark FF FE.
  if (StartsWith(bytes, "\xFF\xFE\0\0", 4) || StartsWith(bytes, "\0\0\xFE\xFF", 4)) {
    return bytes.size() == 4 ? TextKind::kEmpty : TextKind::kUtf32;
  }
  if (StartsWith(bytes, "\xFF\xFE", 2) || StartsWith(bytes, "\xFE\xFF", 2)) {
    return bytes.size() == 2 ? TextKind::kEmpty : TextKind::kUtf16;
  }
  const size_t start = StartsWith(bytes, "\xEF\xBB\xBF", 3) ? 3 : 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  bool blank = true;
  size_t controls = 0;
  for (size_t i = start; i < bytes.size(); ++i) {
    const unsigned char c = p[i];
    if (c > 0x20 && c != 0x7F) {  // the common case: a printable or multi-byte byte
      blank = false;
      continue;
    }
    if (IsBlank(c)) continue;
    if (c == 0) return TextKind::kNotText;
    blank = false;
    if (c != 0x1B) ++controls;
  }
  if (blank) return TextKind::kEmpty;
  // The share is taken of the bytes after the mark, blanks included: in 100 bytes 5 controls pass
  // (100 > 100 is false) and 6 do not. ESC makes the text non-blank but is not counted.
  if (controls * 20 > bytes.size() - start) return TextKind::kNotText;
  return TextKind::kText;
}

const char* SkipReason(TextKind kind) {
  switch (kind) {
    case TextKind::kEmpty:
      return "empty";
    case TextKind::kNotText:
      return "not text (NUL or control bytes; UTF-16 and UTF-32 need a byte-order mark)";
    case TextKind::kText:
    case TextKind::kUtf16:
    case TextKind::kUtf32:
      break;
  }
  return "";
}

std::string UnicodeWithBomToUtf8(const std::string& bytes, TextKind kind) {
  // The byte order is named, so a unit that does not convert cannot turn
  // the rest of the text around.
  const bool little = StartsWith(bytes, "\xFF\xFE", 2);
  const char* charset = kind == TextKind::kUtf32 ? (little ? "UTF-32LE" : "UTF-32BE")
                                                 : (little ? "UTF-16LE" : "UTF-16BE");
  // The mark must be present: substr throws when bytes is shorter than bom.
  const size_t bom = kind == TextKind::kUtf32 ? 4 : 2;
  return ConvertCharset(bytes.substr(bom), charset, "UTF-8", "\xEF\xBF\xBD");
}

}  // namespace kelvocluster
