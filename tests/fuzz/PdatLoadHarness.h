// Fuzz harness of CPDAT::Load on hostile "Dict.pdat" files.
//
// Input: a mode byte, then either the raw file (even mode) or, since a real
// character map alone is 256 KiB, a compact form (odd mode): a count k, k
// entries (uint16 character code, int32 index) set in a character map that
// is otherwise -1, and the rest of the input appended after the map as
// maxIndex, wordCount and cells, whatever their length.
//
// Properties: a refused file leaves the trie exactly as it was; an accepted
// one has the exact length of its header and saves back byte for byte; every
// lookup and segmentation over it stays inside its arrays, and segmentation
// agrees with the reference built on its own lookups.
#ifndef KELVO_TESTS_FUZZ_PDATLOADHARNESS_H_
#define KELVO_TESTS_FUZZ_PDATLOADHARNESS_H_

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FixedLexicon.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SegmentTextHarness.h"
#include "lexicon/CPDAT.h"

namespace kelvo_fuzz {

// Texts every loaded trie is probed with, beside texts made from the input.
inline const std::vector<std::string>& TrieProbes() {
  static const std::vector<std::string> probes = [] {
    std::vector<std::string> p = FixedWords();
    p.push_back("\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1 abc x-y 3.14% \xA1");
    p.push_back(std::string("\x01\x02\x7F\x80\x81\xFF", 6));
    return p;
  }();
  return probes;
}

// What a caller can observe of a trie through the probes.
inline std::vector<int32_t> TrieFingerprint(const kelvo::CPDAT& trie) {
  std::vector<int32_t> seen = {trie.maxIndex()};
  for (const std::string& p : TrieProbes()) {
    int32_t id = -2;
    seen.push_back(trie.Lookup(p.c_str()));
    seen.push_back(trie.LongestPrefix(p.c_str(), &id));
    seen.push_back(id);
  }
  return seen;
}

// Lookups and segmentation of `text` and its prefixes on a loaded trie.
inline void ProbeTrie(const kelvo::CPDAT& trie, const std::string& text) {
  const std::string t = CutAtNul(text);
  for (size_t n = 0; n <= t.size(); ++n) {
    const int32_t id = trie.Lookup(t.data(), static_cast<int32_t>(n));
    KELVO_FUZZ_CHECK(id >= -1 && id <= trie.maxIndex());
  }
  int32_t id = -2;
  const int32_t length = trie.LongestPrefix(t.c_str(), &id);
  KELVO_FUZZ_CHECK(length >= 0 && static_cast<size_t>(length) <= t.size());
  KELVO_FUZZ_CHECK(id >= -1 && id <= trie.maxIndex());
  KELVO_FUZZ_CHECK((length == 0) == (id == -1));
  CheckSegmentation(trie, t, BufferStart::kTiny);
}

// The file that the input describes.
inline std::string PdatFileFromInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t mode = in.U8();
  if ((mode & 1) == 0) return in.Rest();
  std::vector<int32_t> map(65536, -1);
  const uint8_t count = in.U8();
  for (int i = 0; i < count; ++i) {
    const uint16_t code = in.U16();
    map[code] = in.I32();
  }
  std::string file(reinterpret_cast<const char*>(map.data()), map.size() * 4);
  return file + in.Rest();
}

// Text made of the characters that the compact form's map names, in order.
inline std::string TextFromMapEntries(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  std::string text;
  if ((in.U8() & 1) == 0) return text;
  const uint8_t count = in.U8();
  for (int i = 0; i < count; ++i) {
    const uint16_t code = in.U16();
    in.I32();
    if (code >= 0x100) text += static_cast<char>(code >> 8);
    if ((code & 0xFF) != 0) text += static_cast<char>(code & 0xFF);
  }
  return text;
}

inline void FuzzPdatLoad(const uint8_t* data, size_t size) {
  static const std::string fixedPath = [] {
    const std::string path = ScratchPath("fixed.pdat");
    KELVO_FUZZ_CHECK(FixedTrie().Save(path.c_str()));
    return path;
  }();
  static const std::vector<int32_t> fixedSeen = TrieFingerprint(FixedTrie());
  const std::string inputPath = ScratchPath("input.pdat");
  const std::string savedPath = ScratchPath("saved.pdat");

  // One trie holds the fixed dictionary between inputs; an input's file
  // either replaces it (and the fixed one is loaded back afterwards) or
  // leaves it exactly as it was.
  static kelvo::CPDAT trie;
  static const bool ready = trie.Load(fixedPath.c_str()).ok();
  KELVO_FUZZ_CHECK(ready);

  const std::string file = PdatFileFromInput(data, size);
  kelvo_test::WriteFile(inputPath, file);
  if (!trie.Load(inputPath.c_str())) {
    KELVO_FUZZ_CHECK(TrieFingerprint(trie) == fixedSeen);
    return;
  }
  struct Restore {
    ~Restore() { KELVO_FUZZ_CHECK(trie.Load(fixedPath.c_str())); }
  } restore;
  const int32_t maxIndex = trie.maxIndex();
  KELVO_FUZZ_CHECK(maxIndex >= 0);
  KELVO_FUZZ_CHECK(file.size() == 262152 + 12 * (static_cast<size_t>(maxIndex) + 1));
  KELVO_FUZZ_CHECK(trie.Save(savedPath.c_str()));
  KELVO_FUZZ_CHECK(kelvo_test::ReadFile(savedPath) == file);

  for (const std::string& p : TrieProbes()) ProbeTrie(trie, p);
  ProbeTrie(trie, TextFromMapEntries(data, size));
  ProbeTrie(trie, std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_PDATLOADHARNESS_H_
