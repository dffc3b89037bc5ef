// ContentHash: a 128-bit hash of a sequence of byte strings, for naming
// cached files by what they were made from. Not for security: two
// independent 64-bit hashes, each part length-prefixed so that the
// boundaries between parts count.
#ifndef KELVO_TOOLS_LEXICON_CONTENTHASH_H_
#define KELVO_TOOLS_LEXICON_CONTENTHASH_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvo_lexicon {

class ContentHash {
 public:
  // Adds one part.
  void Add(const std::string& part);
  // 32 lower-case hexadecimal digits.
  std::string Hex() const;

 private:
  void AddBytes(const unsigned char* bytes, size_t size);

  uint64_t fnv_ = 0xcbf29ce484222325ULL;
  uint64_t mix_ = 0x9e3779b97f4a7c15ULL;
};

}  // namespace kelvo_lexicon

#endif  // KELVO_TOOLS_LEXICON_CONTENTHASH_H_
