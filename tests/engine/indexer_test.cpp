// The inverted index: collecting, compaction, block files and their merge.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/CIndexer.h"
#include "engine/CIndexerControl.h"
#include "support/CapturedOutput.h"
#include "support/TempWorkdir.h"

namespace kelvo_test {
namespace {

using kelvo::CIndexer;
using kelvo::CIndexerControl;
using kelvo::DirectoryEntry;
using kelvo::Posting;
using kelvo::WordSlotMap;

constexpr int32_t kSlots = 6;
constexpr int32_t kLimit = kelvo::kDefaultBlockLimit;
// The block limit of the tests about block files rather than the limit.
constexpr int32_t kSmallLimit = 30;

// The postings of one word as (position, next) pairs.
std::vector<std::pair<int32_t, int32_t>> PostingsOf(const CIndexer& index, int32_t word) {
  int32_t count = 0;
  const Posting* p = index.PostingsOf(word, &count);
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t k = 0; k < count; ++k) out.emplace_back(p[k].position, p[k].nextWordId);
  return out;
}

int32_t Int32At(const std::string& bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST(CIndexerTest, CompactGroupsByWordAndGivesEveryWordItsDirectoryEntry) {
  WordSlotMap slots;
  ASSERT_TRUE(slots.Resize(kSlots));
  CIndexer index(kSlots, &slots);
  // Posted in stream order, words interleaved.
  ASSERT_TRUE(index.AddPosting(4, 0, 1));
  ASSERT_TRUE(index.AddPosting(1, 1, -1));
  ASSERT_TRUE(index.AddPosting(4, 2, 7));
  ASSERT_TRUE(index.AddPosting(2, 3, 4));
  ASSERT_TRUE(index.AddPosting(4, 5, -1));
  EXPECT_FALSE(index.AddPosting(-1, 6, 0));
  EXPECT_FALSE(index.AddPosting(kSlots, 6, 0));
  EXPECT_EQ(index.total(), 5);

  ASSERT_TRUE(index.Compact());
  EXPECT_FALSE(index.Compact());
  EXPECT_FALSE(index.AddPosting(1, 9, 0));
  EXPECT_EQ(index.total(), 5);
  // count, offset for words 0..5: offset is the sum of the lower counts.
  const std::vector<std::pair<int32_t, int32_t>> directory = {
      {0, 0}, {1, 0}, {1, 1}, {0, 2}, {3, 2}, {0, 5}};
  for (int32_t w = 0; w < kSlots; ++w) {
    const DirectoryEntry e = index.Entry(w);
    EXPECT_EQ(std::make_pair(e.count, e.offset), directory[static_cast<size_t>(w)]) << w;
  }
  EXPECT_EQ(PostingsOf(index, 4), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {2, 7}, {5, -1}}));
  EXPECT_EQ(index.words(), (std::vector<int32_t>{1, 2, 4}));
  // The shared slot table is free again for the next block.
  for (int32_t w = 0; w < kSlots; ++w) EXPECT_EQ(slots.Find(w), WordSlotMap::kFree);
}

TEST(CIndexerTest, EmptyIndexCompactsToZeroCountsAtOffsetZero) {
  TempWorkdir dir;
  CIndexerControl control(kSlots);
  EXPECT_TRUE(control.MergeBlocks());
  EXPECT_FALSE(FileExists("block.idx0"));
  ASSERT_TRUE(control.current()->Compact());
  for (int32_t w = 0; w < kSlots; ++w) {
    EXPECT_EQ(control.current()->Entry(w).count, 0);
    EXPECT_EQ(control.current()->Entry(w).offset, 0);
  }
  EXPECT_EQ(control.current()->total(), 0);
  EXPECT_FALSE(control.AddPosting(1, 0, 0));
}

// Fills a controller with `n` postings at positions 0..n-1 over words 1..3.
void Fill(CIndexerControl& control, int32_t n) {
  for (int32_t p = 0; p < n; ++p) control.AddPosting(1 + p % 3, p, p % 5);
}

TEST(CIndexerControlTest, ExactlyTheLimitStaysInMemory) {
  TempWorkdir dir;
  CIndexerControl control(kSlots);
  CapturedOutput output;
  Fill(control, kLimit);
  control.MergeBlocks();
  EXPECT_EQ(output.Take(), "");
  EXPECT_FALSE(FileExists("block.idx0"));
  EXPECT_TRUE(control.current()->Compact());
  EXPECT_EQ(control.current()->total(), kLimit);
}

TEST(CIndexerControlTest, OnePostingOverTheLimitSavesMergesInOrderAndDeletes) {
  TempWorkdir dir;
  CIndexerControl control(kSlots);
  CapturedOutput output;
  Fill(control, kLimit + 1);
  EXPECT_EQ(output.Take(), "Save block block.idx0\n");
  EXPECT_EQ(control.blockCount(), 1);

  // The saved block: slotCount, full directory, total, postings.
  const std::string file = ReadFile("block.idx0");
  ASSERT_EQ(file.size(), 8u + 8u * kSlots + 8u * kLimit);
  EXPECT_EQ(Int32At(file, 0), kSlots);
  EXPECT_EQ(Int32At(file, 4 + 8 * kSlots), kLimit);
  EXPECT_EQ(Int32At(file, 4 + 8 * 1), kLimit / 3 + 1);      // count of word 1
  EXPECT_EQ(Int32At(file, 4 + 8 * 1 + 4), 0);               // offset of word 1
  EXPECT_EQ(Int32At(file, 4 + 8 * 2 + 4), kLimit / 3 + 1);  // offset of word 2
  EXPECT_EQ(Int32At(file, 4 + 8 * 5 + 4), kLimit);          // offset of word 5

  EXPECT_TRUE(control.MergeBlocks());
  EXPECT_EQ(output.Take(), "Save block block.idx1\n");
  EXPECT_FALSE(FileExists("block.idx0"));
  EXPECT_FALSE(FileExists("block.idx1"));
  EXPECT_EQ(control.blockCount(), 0);

  const CIndexer& merged = *control.current();
  EXPECT_TRUE(merged.finalised());
  EXPECT_EQ(merged.total(), kLimit + 1);
  EXPECT_FALSE(control.current()->Compact());
  EXPECT_FALSE(control.AddPosting(1, kLimit + 1, 0));
  // The last posting (position kLimit, word 1 + kLimit % 3) came from block 1
  // and must follow the word's postings of block 0.
  const int32_t lastWord = 1 + kLimit % 3;
  const auto postings = PostingsOf(merged, lastWord);
  ASSERT_FALSE(postings.empty());
  EXPECT_EQ(postings.back(), std::make_pair(kLimit, kLimit % 5));
  for (int32_t w = 1; w <= 3; ++w) {
    const auto list = PostingsOf(merged, w);
    for (size_t k = 1; k < list.size(); ++k) ASSERT_LT(list[k - 1].first, list[k].first);
  }
  EXPECT_EQ(merged.Entry(0).count, 0);
  EXPECT_EQ(merged.Entry(4).offset, kLimit + 1);
}

TEST(CIndexerControlTest, FullBlockIsSavedEvenByARefusedPosting) {
  TempWorkdir dir;
  CIndexerControl control(kSlots);
  CapturedOutput output;
  Fill(control, kLimit);
  EXPECT_FALSE(control.AddPosting(-1, kLimit, 0));
  EXPECT_EQ(output.Take(), "Save block block.idx0\n");
  EXPECT_EQ(control.current()->total(), 0);
  control.MergeBlocks();
  EXPECT_EQ(control.current()->total(), kLimit);
}

// Something planted at the name of block 0 before it is saved; false when
// this system cannot make it.
struct Planted {
  const char* name;
  bool (*make)();
};

class PlantedBlockTest : public testing::TestWithParam<Planted> {};

TEST_P(PlantedBlockTest, IsNotWrittenThroughAndItsBlockIsMissing) {
  TempWorkdir dir;
  WriteFile("victim", "keep me");
  if (!GetParam().make()) GTEST_SKIP() << "cannot plant a " << GetParam().name << " here";
  CIndexerControl control(kSlots, nullptr, kSmallLimit);
  CapturedOutput output;
  Fill(control, kSmallLimit + 1);
  EXPECT_EQ(output.Take(),
            "Error Write block.idx0\nSave block block.idx0\n");
  EXPECT_EQ(ReadFile("victim"), "keep me");

  control.MergeBlocks();
  EXPECT_EQ(output.Take(),
            "Save block block.idx1\nError Open block.idx0\n");
  EXPECT_EQ(ReadFile("victim"), "keep me");
  EXPECT_FALSE(FileExists("block.idx0"));  // the planted name itself is removed
  EXPECT_FALSE(FileExists("block.idx1"));
  EXPECT_EQ(control.current()->total(), 1);  // only the second block's posting
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlantedBlockTest,
    testing::Values(
        Planted{"SymbolicLink",
                [] {
                  std::error_code error;
                  std::filesystem::create_symlink("victim", "block.idx0", error);
                  return !error;
                }},
        Planted{"HardLink",
                [] {
                  std::error_code error;
                  std::filesystem::create_hard_link("victim", "block.idx0", error);
                  return !error;
                }},
        Planted{"Directory",
                [] {
                  std::error_code error;
                  return std::filesystem::create_directory("block.idx0", error) && !error;
                }}
#if !defined(_WIN32)
        ,
        // A pipe without a reader: opening it must neither block nor succeed.
        Planted{"Pipe", [] { return ::mkfifo("block.idx0", 0600) == 0; }}
#endif
        ),
    [](const testing::TestParamInfo<Planted>& info) { return info.param.name; });

// Damage done to block.idx0 before the merge.
struct Damage {
  const char* name;
  std::function<void(std::string&)> apply;
};

class DamagedBlockTest : public testing::TestWithParam<Damage> {};

TEST_P(DamagedBlockTest, CountsAsUnopenedAndIsDeleted) {
  TempWorkdir dir;
  CIndexerControl control(kSlots, nullptr, kSmallLimit);
  CapturedOutput output;
  Fill(control, kSmallLimit + 1);
  std::string file = ReadFile("block.idx0");
  GetParam().apply(file);
  WriteFile("block.idx0", file);
  control.MergeBlocks();
  EXPECT_EQ(output.Take(),
            "Save block block.idx0\nSave block block.idx1\nError Open block.idx0\n");
  EXPECT_FALSE(FileExists("block.idx0"));
  EXPECT_EQ(control.current()->total(), 1);
  EXPECT_EQ(PostingsOf(*control.current(), 1 + kSmallLimit % 3).size(), 1u);
}

void Put(std::string& file, size_t at, int32_t v) { std::memcpy(&file[at], &v, 4); }

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedBlockTest,
    testing::Values(
        Damage{"Truncated", [](std::string& f) { f.resize(f.size() - 3); }},
        Damage{"Longer", [](std::string& f) { f += "xxxxxxxx"; }},
        Damage{"HeaderOnly", [](std::string& f) { f.resize(4); }},
        Damage{"Empty", [](std::string& f) { f.clear(); }},
        Damage{"ForeignSlotCount", [](std::string& f) { Put(f, 0, kSlots + 1); }},
        Damage{"NegativeTotal", [](std::string& f) { Put(f, 4 + 8 * kSlots, -1); }},
        Damage{"NegativeCount", [](std::string& f) { Put(f, 4 + 8 * 1, -1); }},
        Damage{"OffsetNotRunningSum", [](std::string& f) { Put(f, 4 + 8 * 2 + 4, 5); }},
        Damage{"CountsBeyondTotal",
               [](std::string& f) { Put(f, 4 + 8 * 3, Int32At(f, 4 + 8 * 3) + 1); }}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST(CIndexerControlTest, LeftOverBlockFilesOfAResetAreOverwritten) {
  TempWorkdir dir;
  const kelvo::SilencedLibraryOutput quiet;
  {
    CIndexerControl control(kSlots);
    Fill(control, kLimit + 1);
  }  // destroyed before a merge: the file stays
  EXPECT_TRUE(FileExists("block.idx0"));
  CIndexerControl control(kSlots);
  for (int32_t p = 0; p <= kLimit; ++p) control.AddPosting(5, p, 0);
  control.MergeBlocks();
  EXPECT_EQ(control.current()->total(), kLimit + 1);
  EXPECT_EQ(control.current()->Entry(5).count, kLimit + 1);
  EXPECT_EQ(control.current()->Entry(1).count, 0);
}

}  // namespace
}  // namespace kelvo_test
