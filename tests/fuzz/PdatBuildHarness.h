// Fuzz harness of CPDAT::BuildFromWordList on arbitrary word-list text.
//
// Input: a mode byte (odd: the fixed trie is the exclusion dictionary), then
// the word-list file. An independent reading of the file (pieces of at most
// 3071 bytes as fgets gives them, the first token of each, cut at a NUL)
// gives the words and their ids, the later listing winning.
//
// Properties: the build returns the number of words inserted; every word
// looks up to its id and is its own longest prefix (except the one shape the
// double array cannot hold: a one-character word of character index 0 that
// begins no longer word); ids stay within maxIndex unless a word is listed
// twice; the trie saves to a file that the loader accepts whenever its ids
// are within maxIndex, and that looks up the same; segmentation over it
// agrees with the reference.
#ifndef KELVO_TESTS_FUZZ_PDATBUILDHARNESS_H_
#define KELVO_TESTS_FUZZ_PDATBUILDHARNESS_H_

#include <map>
#include <string>
#include <vector>

#include "fuzz/FixedLexicon.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SegmentTextHarness.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CharacterCode.h"

namespace kelvo_fuzz {

inline bool IsListSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The tokens of a word-list file in reading order.
inline std::vector<std::string> WordListTokens(const std::string& file) {
  std::vector<std::string> tokens;
  size_t pos = 0;
  while (pos < file.size()) {
    size_t end = pos;
    while (end < file.size() && end - pos < 3071 && file[end] != '\n') ++end;
    if (end < file.size() && file[end] == '\n' && end - pos < 3071) ++end;
    const std::string piece = CutAtNul(file.substr(pos, end - pos));
    pos = end;
    size_t a = 0;
    while (a < piece.size() && IsListSpace(piece[a])) ++a;
    size_t b = a;
    while (b < piece.size() && !IsListSpace(piece[b])) ++b;
    if (b > a) tokens.push_back(piece.substr(a, b - a));
  }
  return tokens;
}

// Whether `word` is the shape that cell 0 cannot hold.
inline bool UnrepresentableWord(const kelvo::CPDAT& trie, const std::string& word,
                                const std::map<std::string, int32_t>& words) {
  size_t size = 0;
  const uint32_t code = kelvo::ReadCharacter(reinterpret_cast<const unsigned char*>(word.data()), 0,
                                             word.size(), &size);
  if (size != word.size() || trie.charMap()[code] != 0) return false;
  // Whether some word begins with that character (by characters, not bytes:
  // the byte of a one-byte character at a word's end may lead a two-byte
  // character in a longer word).
  for (const auto& [other, id] : words) {
    (void)id;
    size_t first = 0;
    const uint32_t head = kelvo::ReadCharacter(reinterpret_cast<const unsigned char*>(other.data()),
                                               0, other.size(), &first);
    if (head == code && first < other.size()) return false;
  }
  return true;
}

inline void FuzzPdatBuild(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const bool withExclusion = (in.U8() & 1) != 0;
  const std::string file = in.Rest();
  const std::string listPath = ScratchPath("build-words.txt");
  const std::string savedPath = ScratchPath("build.pdat");
  kelvo_test::WriteFile(listPath, file);
  const kelvo::CPDAT* exclusion = withExclusion ? &FixedTrie() : nullptr;

  std::map<std::string, int32_t> words;  // word -> id of its last listing
  int32_t inserted = 0;
  for (const std::string& token : WordListTokens(file)) {
    if (exclusion != nullptr && exclusion->Lookup(token.c_str()) >= 0) continue;
    words[token] = inserted++;
  }
  // A repeated word keeps its later id while taking one cell only, so its
  // id may pass maxIndex; such a trie is not fit for an engine, and the
  // loader refuses its file. Without repeats every id is within maxIndex.
  const bool repeats = words.size() != static_cast<size_t>(inserted);

  kelvo::CPDAT trie;
  KELVO_FUZZ_CHECK(trie.BuildFromWordList(listPath.c_str(), exclusion) == inserted);
  bool idsWithinMaxIndex = true;
  for (const auto& [word, id] : words) {
    if (id > trie.maxIndex()) idsWithinMaxIndex = false;
    KELVO_FUZZ_CHECK(repeats || id <= trie.maxIndex());
    if (UnrepresentableWord(trie, word, words)) continue;
    KELVO_FUZZ_CHECK(trie.Lookup(word.c_str()) == id);
    int32_t prefixId = -2;
    KELVO_FUZZ_CHECK(trie.LongestPrefix(word.c_str(), &prefixId) ==
                     static_cast<int32_t>(word.size()));
    KELVO_FUZZ_CHECK(prefixId == id);
  }
  KELVO_FUZZ_CHECK(trie.Save(savedPath.c_str()));
  kelvo::CPDAT loaded;
  const bool accepted = loaded.Load(savedPath.c_str()).ok();
  KELVO_FUZZ_CHECK(accepted || !idsWithinMaxIndex);
  if (!accepted) return;
  KELVO_FUZZ_CHECK(loaded.maxIndex() == trie.maxIndex());
  std::string text;
  for (const auto& [word, id] : words) {
    KELVO_FUZZ_CHECK(loaded.Lookup(word.c_str()) == trie.Lookup(word.c_str()));
    if (text.size() < 4096) text += word;
  }
  CheckSegmentation(loaded, text, BufferStart::kTiny);
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_PDATBUILDHARNESS_H_
