// Tells text from what only looks like a document: an empty file, a binary
// file (NUL or many control bytes, as in programs, images and UTF-16 without
// a byte-order mark), and UTF-16 or UTF-32 text with a byte-order mark,
// which is converted instead of being cut at its first NUL byte.
#ifndef KELVOHOST_TEXTKIND_H_
#define KELVOHOST_TEXTKIND_H_

#include <string>

namespace kelvocluster {

enum class TextKind {
  kText,     // bytes to pass on (GB or UTF-8, a UTF-8 byte-order mark allowed)
  kEmpty,    // nothing but blanks, after any byte-order mark
  kNotText,  // NUL bytes, or control bytes in more than one of twenty bytes
  kUtf16,    // UTF-16 with a byte-order mark
  kUtf32,    // UTF-32 with a byte-order mark
};

// The kind of `bytes`, the whole of a document or the start of a file.
TextKind ClassifyText(const std::string& bytes);

// Why a document of kind kEmpty or kNotText is skipped, for the message
// "skipped FILE: <reason>".
const char* SkipReason(TextKind kind);

// UTF-16 or UTF-32 text with its byte-order mark, as UTF-8 without it; a
// unit that does not convert becomes U+FFFD.
std::string UnicodeWithBomToUtf8(const std::string& bytes, TextKind kind);

}  // namespace kelvocluster

#endif  // KELVOHOST_TEXTKIND_H_
