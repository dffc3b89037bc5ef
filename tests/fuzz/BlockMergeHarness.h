// Fuzz harness of the block merge of CIndexerControl with a hostile block
// file. A controller over 3 word ids takes one posting more than a block
// holds, so block.idx0 is saved; the input then replaces block.idx0, and
// MergeBlocks saves block.idx1 (the one posting) and merges both.
//
// Input: a mode byte, then the replacement. With an odd mode its last 8
// bytes are overwritten with the controller's nonce first, as a file of the
// same run would end.
//
// Properties: a well-formed replacement (see BlockFileWellFormed) is merged
// in front of the last block, word by word; any other file (damaged, or of
// another run) fails the merge with a reason naming block.idx0 and leaves an
// empty finalised index; both files are deleted either way; the merged
// index accepts no further posting.
#ifndef KELVO_TESTS_FUZZ_BLOCKMERGEHARNESS_H_
#define KELVO_TESTS_FUZZ_BLOCKMERGEHARNESS_H_

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/CIndexerControl.h"
#include "fuzz/BlockLoadHarness.h"
#include "fuzz/FuzzSupport.h"

namespace kelvo_fuzz {

// Runs in the working directory, where the block files go.
inline void FuzzBlockMerge(const uint8_t* data, size_t size) {
  constexpr int32_t kSlots = 3;
  ByteReader in(data, size);
  const uint8_t mode = in.U8();
  std::string file = in.Rest();
  kelvo::CIndexerControl index(kSlots);
  if ((mode & 1) != 0 && file.size() >= 8) {
    const uint64_t nonce = index.nonce();
    std::memcpy(&file[file.size() - 8], &nonce, 8);
  }
  KELVO_FUZZ_CHECK(index.usable());
  for (int32_t p = 0; p <= index.blockLimit(); ++p)
    KELVO_FUZZ_CHECK(index.AddPosting(p % 2, p, -1));
  KELVO_FUZZ_CHECK(index.blockCount() == 1);
  // The one posting of the block saved at merge time.
  const int32_t lastPosition = index.blockLimit();
  const int32_t lastWord = lastPosition % 2;
  kelvo_test::WriteFile(index.BlockName(0), file);

  const kelvo::Status status = index.MergeBlocks();
  std::error_code ec;
  KELVO_FUZZ_CHECK(!std::filesystem::exists(index.BlockName(0), ec));
  KELVO_FUZZ_CHECK(!std::filesystem::exists(index.BlockName(1), ec));
  const kelvo::CIndexer& merged = *index.current();
  KELVO_FUZZ_CHECK(merged.finalised());
  KELVO_FUZZ_CHECK(!index.AddPosting(0, lastPosition + 1, -1));

  const bool taken = BlockFileWellFormed(file, kSlots, index.nonce());
  KELVO_FUZZ_CHECK(status.ok() == taken);
  if (!taken) {
    KELVO_FUZZ_CHECK(status.error().find(index.BlockName(0)) != std::string::npos);
    KELVO_FUZZ_CHECK(merged.total() == 0);
    return;
  }
  const int32_t fileTotal = Int32At(file, 4 + 8 * kSlots);
  KELVO_FUZZ_CHECK(merged.total() == fileTotal + 1);
  int32_t offset = 0;
  for (int32_t w = 0; w < kSlots; ++w) {
    const int32_t fileCount = Int32At(file, 4 + 8 * static_cast<size_t>(w));
    const int32_t fileOffset = Int32At(file, 8 + 8 * static_cast<size_t>(w));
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
