// CWordList: word id to word text, loaded from "Dict.wordlist".
//
// File: reserved, N, N + 1 offsets, pool size S, S bytes of NUL-terminated
// texts; all integers int32 little-endian. The text of word i starts at
// offsets[i] in the pool.
#ifndef KELVO_LEXICON_CWORDLIST_H_
#define KELVO_LEXICON_CWORDLIST_H_

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Status.h"

namespace kelvo {

class CWordList {
 public:
  CWordList() = default;
  CWordList(const CWordList&) = delete;
  CWordList& operator=(const CWordList&) = delete;

  // Reads the list from an open binary file and closes it. Not ok, with the
  // reason and the object unchanged, when the file is short or damaged
  // (negative count, an offset outside the pool, a text without its NUL
  // inside the pool).
  Status Load(std::FILE* file);
  // The NUL-terminated text of a word id, or nullptr when the id is negative
  // or not below wordCount().
  const char* GetWord(int32_t id) const {
    return (id >= 0 && id < wordCount_) ? textPool_.data() + offsets_[id] : nullptr;
  }
  // The byte length of GetWord(id) without its NUL, or 0 when there is no
  // such word. Read from a table kept beside the texts, so short words cost
  // no scan of the pool.
  size_t GetLength(int32_t id) const {
    if (id < 0 || id >= wordCount_) return 0;
    const uint8_t kept = lengths_[id];
    return kept < kLongWord ? kept : std::strlen(textPool_.data() + offsets_[id]);
  }
  int32_t wordCount() const { return wordCount_; }

 private:
  // Lengths from this value on are not kept in lengths_ but measured.
  static constexpr uint8_t kLongWord = 255;

  int32_t wordCount_ = 0;
  std::vector<int32_t> offsets_;  // wordCount_ + 1 entries, each within the pool
  std::vector<char> textPool_;    // the texts, NUL-terminated
  std::vector<uint8_t> lengths_;  // per word id: its text's length, or kLongWord when longer
};

}  // namespace kelvo

#endif  // KELVO_LEXICON_CWORDLIST_H_
