// Hostile index block files, replayed under the normal test build: every
// seed and every input that the block fuzz targets once failed on, through
// the same harnesses (CIndexer::Load directly, and a CIndexerControl merge
// that finds its first block file replaced).
#include <gtest/gtest.h>

// The harnesses read inputs through fmemopen and open_memstream and make
// scratch folders with mkdtemp: POSIX only.
#if !defined(_WIN32)

#include "fuzz/BlockLoadHarness.h"
#include "fuzz/BlockMergeHarness.h"
#include "fuzz/ReplayInputs.h"
#include "support/TempWorkdir.h"

namespace {

TEST(BlockHostileInputs, BlockLoadSavedInputs) {
  EXPECT_GT(kelvo_fuzz::ReplaySavedInputs("block_load", kelvo_fuzz::FuzzBlockLoad), 0u);
}

TEST(BlockHostileInputs, BlockMergeSavedInputs) {
  kelvo_test::TempWorkdir dir;  // the block files go here
  EXPECT_GT(kelvo_fuzz::ReplaySavedInputs("block_merge", kelvo_fuzz::FuzzBlockMerge), 0u);
}

}  // namespace

#endif  // !defined(_WIN32)
