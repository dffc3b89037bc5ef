// The character reading shared by the trie, its builder and segmentation.
//
// A byte 0x01..0x7F is a one-byte character whose code is its value. A byte
// 0x80..0xFF starts a two-byte character with the byte after it (code =
// first * 256 + second, both unsigned), except when it is the last byte of
// the text, where it is a one-byte character whose code is its own value.
#ifndef KELVO_LEXICON_CHARACTERCODE_H_
#define KELVO_LEXICON_CHARACTERCODE_H_

#include <cstddef>
#include <cstdint>

namespace kelvo {

// Code of the character at text[pos] of a text of `length` bytes (pos below
// length); its size in bytes (1 or 2) goes to *size.
inline uint32_t ReadCharacter(const unsigned char* text, size_t pos, size_t length, size_t* size) {
  const uint32_t first = text[pos];
  if (first >= 0x80 && pos + 1 < length) {
    *size = 2;
    return (first << 8) | text[pos + 1];
  }
  *size = 1;
  return first;
}

}  // namespace kelvo

#endif  // KELVO_LEXICON_CHARACTERCODE_H_
