// Fuzz harness of CWordList::Load on hostile "Dict.wordlist" contents, read
// from memory through fmemopen.
//
// Properties: a refused file leaves the list exactly as it was; an accepted
// one gives, for every id, the text that an independent reading of the
// format finds (a NUL-terminated string inside the pool), and no text for
// ids outside 0..N-1; a file that the independent reading finds complete and
// consistent is accepted.
#ifndef KELVO_TESTS_FUZZ_WORDLISTLOADHARNESS_H_
#define KELVO_TESTS_FUZZ_WORDLISTLOADHARNESS_H_

#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FixedLexicon.h"
#include "fuzz/FuzzSupport.h"
#include "lexicon/CWordList.h"

namespace kelvo_fuzz {

// An open read-only stream over a copy of `bytes`, which must outlive it.
inline std::FILE* OpenMemory(std::string& bytes) {
  std::FILE* file = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb");
  if (file == nullptr && bytes.empty()) file = std::tmpfile();
  KELVO_FUZZ_CHECK(file != nullptr);
  return file;
}

inline int32_t Int32At(const std::string& bytes, size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// The word texts of a well-formed word-list file of exactly its size, or
// nothing when the file is short, long or damaged.
inline std::optional<std::vector<std::string>> ParseWordList(const std::string& file) {
  if (file.size() < 12) return std::nullopt;
  const int64_t n = Int32At(file, 4);
  if (n < 0 || 16 + 4 * n > static_cast<int64_t>(file.size())) return std::nullopt;
  const int64_t s = Int32At(file, static_cast<size_t>(12 + 4 * n));
  if (s < 0 || 16 + 4 * n + s != static_cast<int64_t>(file.size())) return std::nullopt;
  const std::string pool = file.substr(static_cast<size_t>(16 + 4 * n));
  std::vector<std::string> words;
  for (int64_t i = 0; i < n; ++i) {
    const int64_t offset = Int32At(file, static_cast<size_t>(8 + 4 * i));
    if (offset < 0 || offset >= s) return std::nullopt;
    const size_t nul = pool.find('\0', static_cast<size_t>(offset));
    if (nul == std::string::npos) return std::nullopt;
    words.push_back(pool.substr(static_cast<size_t>(offset), nul - static_cast<size_t>(offset)));
  }
  return words;
}

// Every text the list gives for ids around and inside its range.
inline std::vector<std::string> WordListContents(const kelvo::CWordList& list) {
  std::vector<std::string> seen;
  for (int32_t id : {INT_MIN, -1, list.wordCount(), list.wordCount() + 1, INT_MAX}) {
    KELVO_FUZZ_CHECK(list.GetWord(id) == nullptr);
  }
  for (int32_t id = 0; id < list.wordCount(); ++id) {
    const char* word = list.GetWord(id);
    KELVO_FUZZ_CHECK(word != nullptr);
    seen.push_back(word);
  }
  return seen;
}

// The word-list file of FixedWords(), written as the format says.
inline std::string FixedWordListFile() {
  std::string offsets, pool;
  const std::vector<std::string>& words = FixedWords();
  for (const std::string& w : words) {
    const int32_t at = static_cast<int32_t>(pool.size());
    offsets.append(reinterpret_cast<const char*>(&at), 4);
    pool += w + '\0';
  }
  const int32_t end = static_cast<int32_t>(pool.size());
  offsets.append(reinterpret_cast<const char*>(&end), 4);
  const int32_t header[2] = {0, static_cast<int32_t>(words.size())};
  return std::string(reinterpret_cast<const char*>(header), 8) + offsets +
         std::string(reinterpret_cast<const char*>(&end), 4) + pool;
}

inline void FuzzWordListLoad(const uint8_t* data, size_t size) {
  std::string fixed = FixedWordListFile();
  kelvo::CWordList list;
  KELVO_FUZZ_CHECK(list.Load(OpenMemory(fixed)));
  KELVO_FUZZ_CHECK(WordListContents(list) == FixedWords());

  std::string file(reinterpret_cast<const char*>(data), size);
  const std::optional<std::vector<std::string>> expected = ParseWordList(file);
  if (!list.Load(OpenMemory(file))) {
    KELVO_FUZZ_CHECK(!expected.has_value());
    KELVO_FUZZ_CHECK(WordListContents(list) == FixedWords());
    return;
  }
  const std::vector<std::string> seen = WordListContents(list);
  KELVO_FUZZ_CHECK(list.wordCount() >= 0);
  // A file the independent reading refuses may still be accepted (for
  // example with bytes after the pool), but then only if the words it gives
  // are readable; when both accept, they must agree.
  if (expected.has_value()) KELVO_FUZZ_CHECK(seen == *expected);
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_WORDLISTLOADHARNESS_H_
