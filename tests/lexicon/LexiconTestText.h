// GB2312 characters and small helpers shared by the lexicon tests.
#ifndef KELVO_TESTS_LEXICON_LEXICONTESTTEXT_H_
#define KELVO_TESTS_LEXICON_LEXICONTESTTEXT_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/LibraryOutput.h"
#include "lexicon/CPDAT.h"
#include "lexicon/SegmentText.h"
#include "support/TempWorkdir.h"

namespace lexicon_test {

// Five Chinese characters standing for A..E in the cases (GB2312 bytes).
inline const std::string kA = "\xD6\xD0";
inline const std::string kB = "\xBB\xAA";
inline const std::string kC = "\xC8\xCB";
inline const std::string kD = "\xC3\xF1";
inline const std::string kE = "\xB9\xB2";

// Writes words one per line to `path`.
inline void WriteWordList(const std::string& path, const std::vector<std::string>& words) {
  std::string list;
  for (const std::string& w : words) list += w + "\n";
  kelvo_test::WriteFile(path, list);
}

// Builds a trie from words (one per line, in a file in the working
// directory), the builder's progress output swallowed. Returns the count.
inline int32_t BuildTrie(kelvo::CPDAT& trie, const std::vector<std::string>& words,
                         const kelvo::CPDAT* exclusion = nullptr) {
  WriteWordList("words.txt", words);
  const kelvo::SilencedLibraryOutput quiet;
  return trie.BuildFromWordList("words.txt", exclusion);
}

// One token of a segmentation: its bytes and word id.
struct Token {
  std::string text;
  int32_t id;
  bool operator==(const Token& o) const { return text == o.text && id == o.id; }
};

inline std::ostream& operator<<(std::ostream& os, const Token& t) {
  os << "{\"";
  for (unsigned char c : t.text) {
    if (c >= 0x20 && c < 0x7F) {
      os << c;
    } else {
      const char* hex = "0123456789ABCDEF";
      os << "\\x" << hex[c >> 4] << hex[c & 15];
    }
  }
  return os << "\", " << t.id << "}";
}

// Segments text with buffers of the engine's start sizes (1000 ids, 4000
// bytes) and returns the tokens, split from the text buffer's tab-separated
// output and paired with the ids.
inline std::vector<Token> Segment(const kelvo::CPDAT& trie, const std::string& text) {
  std::vector<int32_t> ids(1000);
  std::vector<char> out(4000);
  const int32_t n = kelvo::SegmentText(trie, text.c_str(), &ids, &out);
  std::vector<Token> tokens;
  const char* p = out.data();
  for (int32_t i = 0; i < n; ++i) {
    const char* tab = p;
    while (*tab != '\t') ++tab;
    tokens.push_back({std::string(p, tab), ids[i]});
    p = tab + 1;
  }
  const bool clean = *p == '\0';
  if (!clean) throw std::runtime_error("text buffer holds more tokens than ids");
  return tokens;
}

}  // namespace lexicon_test

#endif  // KELVO_TESTS_LEXICON_LEXICONTESTTEXT_H_
