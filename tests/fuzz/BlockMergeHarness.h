// Fuzz harness of the block merge of CIndexerControl with a hostile block
// file. A controller over 3 word ids takes one posting more than a block
// holds, so block.idx0 is saved; the input then replaces block.idx0, and
// MergeBlocks saves block.idx1 (the one posting) and merges both.
//
// Properties: a well-formed replacement (see BlockFileWellFormed) is merged
// in front of the last block, word by word; any other file is left out as if
// it could not be opened; both files are deleted; the merged index is
// finalised and accepts no further posting.
#ifndef KELVO_TESTS_FUZZ_BLOCKMERGEHARNESS_H_
#define KELVO_TESTS_FUZZ_BLOCKMERGEHARNESS_H_

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/CIndexerControl.h"
#include "fuzz/BlockLoadHarness.h"
#include "fuzz/FuzzSupport.h"

namespace kelvo_fuzz {

// Runs in the working directory, where the block files go.
inline void FuzzBlockMerge(const uint8_t* data, size_t size) {
  constexpr int32_t kSlots = 3;
  const std::string file(reinterpret_cast<const char*>(data), size);
  kelvo::CIndexerControl index(kSlots);
  KELVO_FUZZ_CHECK(index.usable());
  for (int32_t p = 0; p <= index.blockLimit(); ++p)
    KELVO_FUZZ_CHECK(index.AddPosting(p % 2, p, -1));
  KELVO_FUZZ_CHECK(index.blockCount() == 1);
  // The one posting of the block saved at merge time.
  const int32_t lastPosition = index.blockLimit();
  const int32_t lastWord = lastPosition % 2;
  kelvo_test::WriteFile(index.BlockName(0), file);

  KELVO_FUZZ_CHECK(index.MergeBlocks());
  std::error_code ec;
  KELVO_FUZZ_CHECK(!std::filesystem::exists(index.BlockName(0), ec));
  KELVO_FUZZ_CHECK(!std::filesystem::exists(index.BlockName(1), ec));
  const kelvo::CIndexer& merged = *index.current();
  KELVO_FUZZ_CHECK(merged.finalised());
  KELVO_FUZZ_CHECK(!index.AddPosting(0, lastPosition + 1, -1));

  const bool taken = BlockFileWellFormed(file, kSlots);
  const int32_t fileTotal = taken ? Int32At(file, 4 + 8 * kSlots) : 0;
  KELVO_FUZZ_CHECK(merged.total() == fileTotal + 1);
  int32_t offset = 0;
  for (int32_t w = 0; w < kSlots; ++w) {
    const int32_t fileCount = taken ? Int32At(file, 4 + 8 * static_cast<size_t>(w)) : 0;
    const int32_t fileOffset = taken ? Int32At(file, 8 + 8 * static_cast<size_t>(w)) : 0;
    const int32_t want = fileCount + (w == lastWord ? 1 : 0);
    const kelvo::DirectoryEntry e = merged.Entry(w);
    KELVO_FUZZ_CHECK(e.count == want && e.offset == offset);
    int32_t count = -1;
    const kelvo::Posting* p = merged.PostingsOf(w, &count);
    KELVO_FUZZ_CHECK(count == want);
    for (int32_t k = 0; k < fileCount; ++k) {
      kelvo::Posting from;
      std::memcpy(&from, file.data() + 8 + 8 * kSlots + 8 * (static_cast<size_t>(fileOffset) + k),
                  sizeof from);
      KELVO_FUZZ_CHECK(p[k].position == from.position && p[k].nextWordId == from.nextWordId);
    }
    if (w == lastWord) {
      KELVO_FUZZ_CHECK(p[fileCount].position == lastPosition && p[fileCount].nextWordId == -1);
    }
    offset += want;
  }
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_BLOCKMERGEHARNESS_H_
