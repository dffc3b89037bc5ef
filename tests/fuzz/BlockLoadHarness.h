// Fuzz harness of CIndexer::Load on hostile index block files.
//
// Input: a mode byte, then the file. With an odd mode the index is made for
// the slot count that the file's first field names (when it is 1..4096), so
// the fuzzer gets past that check; with an even mode for (mode / 2) % 64 + 1
// slots, a foreign count for most files. With bit 7 of the mode set the file
// is loaded with the nonce its last 8 bytes hold (so the fuzzer gets past
// that check too), else with kBlockNonce.
//
// Properties: the file is accepted exactly when an independent reading finds
// it well formed (slot count, exact length 16 + 8 S + 8 N, directory the
// running sum of non-negative counts adding up to N, the nonce at the end);
// a refused file leaves the index empty; an accepted one gives every word
// its directory entry and postings and writes back byte for byte.
#ifndef KELVO_TESTS_FUZZ_BLOCKLOADHARNESS_H_
#define KELVO_TESTS_FUZZ_BLOCKLOADHARNESS_H_

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/CIndexer.h"
#include "engine/Posting.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/WordListLoadHarness.h"

namespace kelvo_fuzz {

// The nonce of the seed block files (make_seeds.py).
constexpr uint64_t kBlockNonce = 0x4B656C766F426C6BULL;

// The last 8 bytes of `file` as a nonce (0 for a shorter file).
inline uint64_t TrailingNonce(const std::string& file) {
  uint64_t nonce = 0;
  if (file.size() >= 8) std::memcpy(&nonce, file.data() + file.size() - 8, 8);
  return nonce;
}

// Whether `file` is a well-formed block file of `slotCount` slots and the
// run of `nonce`.
inline bool BlockFileWellFormed(const std::string& file, int32_t slotCount, uint64_t nonce) {
  const int64_t s = slotCount;
  if (static_cast<int64_t>(file.size()) < 8 + 8 * s) return false;
  if (Int32At(file, 0) != slotCount) return false;
  const int64_t n = Int32At(file, static_cast<size_t>(4 + 8 * s));
  if (n < 0 || static_cast<int64_t>(file.size()) != 16 + 8 * s + 8 * n) return false;
  if (TrailingNonce(file) != nonce) return false;
  int64_t sum = 0;
  for (int64_t w = 0; w < s; ++w) {
    const int64_t count = Int32At(file, static_cast<size_t>(4 + 8 * w));
    const int64_t offset = Int32At(file, static_cast<size_t>(8 + 8 * w));
    if (count < 0 || offset != sum) return false;
    sum += count;
  }
  return sum == n;
}

// Checks a loaded index against the file it came from, entry by entry.
inline void CheckLoadedBlock(const kelvo::CIndexer& index, const std::string& file,
                             uint64_t nonce) {
  const int32_t slots = index.slotCount();
  KELVO_FUZZ_CHECK(index.finalised());
  KELVO_FUZZ_CHECK(index.total() == Int32At(file, static_cast<size_t>(4 + 8 * int64_t{slots})));
  const char* filePostings = file.data() + 8 + 8 * static_cast<size_t>(slots);
  size_t held = 0;
  for (int32_t w = 0; w < slots; ++w) {
    const int32_t count = Int32At(file, 4 + 8 * static_cast<size_t>(w));
    const int32_t offset = Int32At(file, 8 + 8 * static_cast<size_t>(w));
    const kelvo::DirectoryEntry e = index.Entry(w);
    KELVO_FUZZ_CHECK(e.count == count && e.offset == offset);
    int32_t got = -1;
    const kelvo::Posting* p = index.PostingsOf(w, &got);
    KELVO_FUZZ_CHECK(got == count);
    KELVO_FUZZ_CHECK((p == nullptr) == (count == 0));
    for (int32_t k = 0; k < count; ++k) {
      kelvo::Posting want;
      std::memcpy(&want, filePostings + 8 * (static_cast<size_t>(offset) + k), sizeof want);
      KELVO_FUZZ_CHECK(p[k].position == want.position && p[k].nextWordId == want.nextWordId);
    }
    if (count > 0) {
      KELVO_FUZZ_CHECK(held < index.words().size() && index.words()[held] == w);
      ++held;
    }
  }
  KELVO_FUZZ_CHECK(held == index.words().size() && held == index.entries().size());
  for (int32_t w : {INT_MIN, -1, slots, INT_MAX}) {
    int32_t got = -1;
    KELVO_FUZZ_CHECK(index.PostingsOf(w, &got) == nullptr && got == 0);
    KELVO_FUZZ_CHECK(index.Entry(w).count == 0);
  }
  // Writing the index gives the file back.
  char* written = nullptr;
  size_t writtenSize = 0;
  std::FILE* out = open_memstream(&written, &writtenSize);
  KELVO_FUZZ_CHECK(out != nullptr);
  KELVO_FUZZ_CHECK(index.Write(out, nonce));
  std::fclose(out);
  KELVO_FUZZ_CHECK(std::string(written, writtenSize) == file);
  std::free(written);
}

// An index refused its file is the blank one it was made as.
inline void CheckBlankBlock(const kelvo::CIndexer& index) {
  KELVO_FUZZ_CHECK(index.finalised() && index.total() == 0 && index.words().empty());
  for (int32_t w : {INT_MIN, -1, 0, 1, index.slotCount() - 1, index.slotCount(), INT_MAX}) {
    int32_t got = -1;
    KELVO_FUZZ_CHECK(index.PostingsOf(w, &got) == nullptr && got == 0);
    const kelvo::DirectoryEntry e = index.Entry(w);
    KELVO_FUZZ_CHECK(e.count == 0 && e.offset == -1);
  }
}

inline void FuzzBlockLoad(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t mode = in.U8();
  std::string file = in.Rest();
  int32_t slots = (mode / 2) % 64 + 1;
  if ((mode & 1) != 0 && file.size() >= 4) {
    const int32_t named = Int32At(file, 0);
    slots = (named >= 1 && named <= 4096) ? named : 7;
  }
  const uint64_t nonce = (mode & 0x80) != 0 ? TrailingNonce(file) : kBlockNonce;
  kelvo::CIndexer index(slots, kelvo::CIndexer::ForLoading{});
  std::FILE* stream = OpenMemory(file);
  const bool loaded = index.Load(stream, static_cast<int64_t>(file.size()), nonce).ok();
  std::fclose(stream);
  KELVO_FUZZ_CHECK(loaded == BlockFileWellFormed(file, slots, nonce));
  if (loaded) {
    CheckLoadedBlock(index, file, nonce);
  } else {
    CheckBlankBlock(index);
  }
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_BLOCKLOADHARNESS_H_
