// Fuzz harness of SegmentText: segments arbitrary bytes with the fixed trie
// and the default lexicon and checks every property a caller relies on,
// against a reference segmentation made of the trie's own LongestPrefix and
// a single walk step:
//   - the tokens cover the text exactly, in order, each followed by a tab,
//     then one NUL; ids are those of the reference, all -1 or dictionary ids;
//   - the buffers grow exactly to 2 * L + 1 bytes and L + 2 ids when smaller,
//     never shrink, and ids past the written ones keep their old contents;
//   - without an id buffer nothing but the text buffer is written, without a
//     text buffer the same ids.
// Any out-of-bounds read of the trie or the text is caught by the sanitizer.
#ifndef KELVO_TESTS_FUZZ_SEGMENTTEXTHARNESS_H_
#define KELVO_TESTS_FUZZ_SEGMENTTEXTHARNESS_H_

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FixedLexicon.h"
#include "fuzz/FuzzSupport.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CharacterCode.h"
#include "lexicon/SegmentText.h"
#include "lexicon/TrieWalk.h"

namespace kelvo_fuzz {

struct ReferenceToken {
  size_t start;
  size_t length;
  int32_t id;
};

inline bool IsDelimiterByte(unsigned char b) {
  return b != 0 && std::strchr(" \t-_,.:/~#%^*()\r\n", b) != nullptr;
}

// Forward maximum matching written from its definition: the longest word at
// p; else the first character when a walk can start with it; else an unknown
// piece (a one-byte non-delimiter character swallows the Latin bytes after it).
inline std::vector<ReferenceToken> ReferenceSegment(const kelvo::CPDAT& trie,
                                                    const std::string& text) {
  std::vector<ReferenceToken> tokens;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  const size_t length = text.size();
  size_t p = 0;
  while (p < length) {
    int32_t id = -1;
    const int32_t word = trie.LongestPrefix(text.c_str() + p, &id);
    if (word > 0) {
      tokens.push_back({p, static_cast<size_t>(word), id});
      p += static_cast<size_t>(word);
      continue;
    }
    size_t size = 0;
    const uint32_t code = kelvo::ReadCharacter(bytes, p, length, &size);
    if (kelvo::WalkStep(trie.cells(), trie.maxIndex(), trie.charMap()[code], 0,
                        kelvo::kRootCheck) >= 0) {
      tokens.push_back({p, size, -1});
      p += size;
      continue;
    }
    size_t end = p + size;
    if (size == 1 && !IsDelimiterByte(bytes[p])) {
      while (end < length && bytes[end] >= 0x01 && bytes[end] <= 0x7F &&
             !IsDelimiterByte(bytes[end]))
        ++end;
    }
    tokens.push_back({p, end - p, -1});
    p = end;
  }
  return tokens;
}

// How the caller's buffers start: the engine's initial sizes, almost nothing,
// more than enough, or no id buffer at all.
enum class BufferStart { kEngine, kTiny, kLarge, kNoIds };

inline void CheckSegmentation(const kelvo::CPDAT& trie, const std::string& text,
                              BufferStart start) {
  KELVO_FUZZ_CHECK(text.find('\0') == std::string::npos);
  const size_t length = text.size();
  size_t idCapacity = 0;
  size_t textCapacity = 0;
  switch (start) {
    case BufferStart::kEngine:
      idCapacity = 1000;
      textCapacity = 4000;
      break;
    case BufferStart::kTiny:
      idCapacity = 1;
      textCapacity = 1;
      break;
    case BufferStart::kLarge:
      idCapacity = length + 40;
      textCapacity = 2 * length + 40;
      break;
    case BufferStart::kNoIds:
      idCapacity = 0;
      textCapacity = 4000;
      break;
  }
  const bool withIds = start != BufferStart::kNoIds;
  constexpr int32_t kUntouched = 0x5A5A5A5A;
  std::vector<int32_t> ids(idCapacity, kUntouched);
  std::vector<char> out(textCapacity);

  const std::vector<ReferenceToken> expected = ReferenceSegment(trie, text);
  std::string expectedText;
  for (const ReferenceToken& t : expected) expectedText += text.substr(t.start, t.length) + "\t";

  // Twice with the same buffers: the second call must reuse them unchanged.
  bool grown = false;
  for (int round = 0; round < 2; ++round) {
    const size_t idBefore = ids.size();
    const size_t textBefore = out.size();
    const int32_t n = kelvo::SegmentText(trie, text.c_str(), withIds ? &ids : nullptr, &out);
    const size_t needText = 2 * length + 1;
    const size_t needIds = length + 2;
    KELVO_FUZZ_CHECK(out.size() == (textBefore < needText ? needText : textBefore));
    KELVO_FUZZ_CHECK(std::strlen(out.data()) == expectedText.size());
    KELVO_FUZZ_CHECK(expectedText == out.data());
    if (!withIds) {
      KELVO_FUZZ_CHECK(n == 0);
      KELVO_FUZZ_CHECK(ids.empty());
      continue;
    }
    KELVO_FUZZ_CHECK(ids.size() == (idBefore < needIds ? needIds : idBefore));
    KELVO_FUZZ_CHECK(n == static_cast<int32_t>(expected.size()));
    KELVO_FUZZ_CHECK(static_cast<size_t>(n) <= length);
    for (int32_t i = 0; i < n; ++i) {
      KELVO_FUZZ_CHECK(ids[i] == expected[static_cast<size_t>(i)].id);
      KELVO_FUZZ_CHECK(ids[i] >= -1 && ids[i] <= trie.maxIndex());
    }
    // Entries after the written ones keep their contents when the buffer
    // was large enough from the start.
    if (!grown && idBefore >= needIds) {
      for (size_t i = static_cast<size_t>(n); i < ids.size(); ++i)
        KELVO_FUZZ_CHECK(ids[i] == kUntouched);
    }
    grown = grown || idBefore < needIds;
  }
  // Without a text buffer (the engine's way) the same ids, and nothing else
  // written.
  if (withIds) {
    std::vector<int32_t> alone;
    const int32_t n = kelvo::SegmentText(trie, text.c_str(), &alone, nullptr);
    KELVO_FUZZ_CHECK(n == static_cast<int32_t>(expected.size()));
    KELVO_FUZZ_CHECK(alone.size() == length + 2);
    for (int32_t i = 0; i < n; ++i)
      KELVO_FUZZ_CHECK(alone[i] == expected[static_cast<size_t>(i)].id);
  }
}

// The fuzz entry: the first byte picks how the buffers start, the rest, cut
// at its first NUL, is the text.
inline void FuzzSegmentText(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const BufferStart start = static_cast<BufferStart>(in.U8() % 4);
  const std::string text = CutAtNul(in.Rest());
  CheckSegmentation(FixedTrie(), text, start);
  if (const kelvo::CPDAT* trie = DefaultTrie()) CheckSegmentation(*trie, text, start);
  // An empty trie knows no character: every byte is unknown text.
  static const kelvo::CPDAT empty;
  CheckSegmentation(empty, text, start);
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_SEGMENTTEXTHARNESS_H_
