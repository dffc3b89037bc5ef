// Hostile inputs of the lexicon, replayed under the normal test build: every
// seed and every input that a fuzz target once failed on (tests/fuzz/corpus
// and tests/fuzz/regressions), through the same harness the fuzz target
// runs, which checks the loaders' refusals, the lookups on whatever they
// accept, and segmentation against its reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

// The harnesses read inputs through fmemopen and open_memstream and make
// scratch folders with mkdtemp: POSIX only.
#if !defined(_WIN32)

#include "fuzz/IsNumberStringHarness.h"
#include "fuzz/PdatBuildHarness.h"
#include "fuzz/PdatLoadHarness.h"
#include "fuzz/ReplayInputs.h"
#include "fuzz/SegmentTextHarness.h"
#include "fuzz/UnigramLoadHarness.h"
#include "fuzz/WordListLoadHarness.h"

namespace {

// One fuzz target of the lexicon: its name and its harness.
struct LexiconTarget {
  const char* name;
  void (*harness)(const uint8_t* data, size_t size);
};

void PrintTo(const LexiconTarget& target, std::ostream* os) { *os << target.name; }

class LexiconSavedInputs : public ::testing::TestWithParam<LexiconTarget> {};

TEST_P(LexiconSavedInputs, PassTheHarness) {
  EXPECT_GT(kelvo_fuzz::ReplaySavedInputs(GetParam().name, GetParam().harness), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, LexiconSavedInputs,
    ::testing::Values(LexiconTarget{"segment_text", kelvo_fuzz::FuzzSegmentText},
                      LexiconTarget{"is_number_string", kelvo_fuzz::FuzzIsNumberString},
                      LexiconTarget{"pdat_load", kelvo_fuzz::FuzzPdatLoad},
                      LexiconTarget{"pdat_build", kelvo_fuzz::FuzzPdatBuild},
                      LexiconTarget{"wordlist_load", kelvo_fuzz::FuzzWordListLoad},
                      LexiconTarget{"unigram_load", kelvo_fuzz::FuzzUnigramLoad}),
    [](const ::testing::TestParamInfo<LexiconTarget>& info) {
      return std::string(info.param.name);
    });

// The compact seed of the pdat_load target is a real trie: the harness's
// deep checks (save round trip, probes, segmentation) run on it.
TEST(LexiconHostileInputs, CompactTrieSeedLoads) {
  const std::string bytes = kelvo_test::ReadFile(std::string(KELVO_SOURCE_DIR) +
                                                 "/tests/fuzz/corpus/pdat_load/tiny-trie");
  const std::string file =
      kelvo_fuzz::PdatFileFromInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const std::string path = kelvo_fuzz::ScratchPath("tiny.pdat");
  kelvo_test::WriteFile(path, file);
  kelvo::CPDAT trie;
  ASSERT_TRUE(trie.Load(path.c_str()));
  EXPECT_EQ(trie.Lookup("a"), 0);
  EXPECT_EQ(trie.Lookup("ab"), 1);
  EXPECT_EQ(trie.Lookup("b"), -1);
}

}  // namespace

#endif  // !defined(_WIN32)
