/*
 * Feeds each byte to two running states in one pass; Hex prints both without changing them.
 */
#include "ContentHash.h"

namespace kelvo_lexicon {

void ContentHash::AddBytes(const unsigned char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    fnv_ = (fnv_ ^ bytes[i]) * 0x100000001b3ULL;
    // The added 1 lets a zero byte change the sum too.
    mix_ = (mix_ + bytes[i] + 1) * 0xff51afd7ed558ccdULL;
    mix_ ^= mix_ >> 29;
  }
}

void ContentHash::Add(const std::string& part) {
  unsigned char length[8];
  uint64_t n = part.size();
  // Stores the length lowest byte first, so the hash does not depend on the machine's byte order.
  for (int i = 0; i < 8; ++i, n >>= 8) length[i] = static_cast<unsigned char>(n & 0xFF);
  AddBytes(length, sizeof length);
  AddBytes(reinterpret_cast<const unsigned char*>(part.data()), part.size());
}

std::string ContentHash::Hex() const {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint64_t value : {fnv_, mix_}) {
    for (int shift = 60; shift >= 0; shift -= 4) hex += kDigits[(value >> shift) & 0xF];
  }
  return hex;
}

}  // namespace kelvo_lexicon
