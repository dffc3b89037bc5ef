// The inverted index: collecting, compaction, block files and their merge.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <sys/stat.h>

#include <csignal>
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
  const std::vector<std::pair<int32_t, int32_t>> directory = {{0, 0}, {1, 0}, {1, 1},
                                                              {0, 2}, {3, 2}, {0, 5}};
  for (int32_t w = 0; w < kSlots; ++w) {
    const DirectoryEntry e = index.Entry(w);
    EXPECT_EQ(std::make_pair(e.count, e.offset), directory[static_cast<size_t>(w)]) << w;
  }
  EXPECT_EQ(PostingsOf(index, 4),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {2, 7}, {5, -1}}));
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

  // The saved block: slotCount, full directory, total, postings, nonce.
  const std::string file = ReadFile("block.idx0");
  ASSERT_EQ(file.size(), 16u + 8u * kSlots + 8u * kLimit);
  uint64_t nonce = 0;
  std::memcpy(&nonce, file.data() + file.size() - 8, 8);
  EXPECT_EQ(nonce, control.nonce());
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

// What keeps block 0 from being written: something planted at its name, a
// limit of the process (file size: a full disk; descriptors: a full table),
// or the folder gone. `make` sets it up (false when this system cannot);
// `undo` lifts the limits again before the merge. Without its folder the
// last block cannot be written either, and stays in memory too.
struct Obstacle {
  const char* name;
  bool (*make)();
  void (*undo)();
  bool folderStays = true;
};

#if !defined(_WIN32)
rlimit g_saved;
std::vector<int> g_fillers;  // descriptors that fill the table
bool Limit(int resource, rlim_t value) {
  if (::getrlimit(resource, &g_saved) != 0) return false;
  rlimit lowered = g_saved;
  lowered.rlim_cur = value;
  return ::setrlimit(resource, &lowered) == 0;
}
void Restore(int resource) { ::setrlimit(resource, &g_saved); }
#endif

class BlockWriteFailureTest : public testing::TestWithParam<Obstacle> {};

TEST_P(BlockWriteFailureTest, KeepsTheBlockInMemoryAndLosesNothing) {
  TempWorkdir dir;
  WriteFile("victim", "keep me");
  CIndexerControl control(kSlots);
  CapturedOutput output;
  if (!GetParam().make()) GTEST_SKIP() << "cannot plant a " << GetParam().name << " here";
  Fill(control, kLimit + 1);
  GetParam().undo();
  EXPECT_EQ(output.Take(), "Error Write block.idx0\nSave block block.idx0\n");

  const kelvo::Status merged = control.MergeBlocks();
  EXPECT_EQ(output.Take(), GetParam().folderStays
                               ? "Save block block.idx1\n"
                               : "Error Write block.idx1\nSave block block.idx1\n");
  EXPECT_TRUE(merged.ok()) << merged.error();
  if (GetParam().folderStays) {
    EXPECT_EQ(ReadFile("victim"), "keep me");
  }
  EXPECT_FALSE(FileExists("block.idx1"));
  // Every posting, each word's in position order.
  EXPECT_EQ(control.current()->total(), kLimit + 1);
  for (int32_t w = 1; w <= 3; ++w) {
    const auto list = PostingsOf(*control.current(), w);
    EXPECT_EQ(list.size(), static_cast<size_t>((kLimit + 1 - (w - 1) + 2) / 3));
    for (size_t k = 1; k < list.size(); ++k) ASSERT_LT(list[k - 1].first, list[k].first);
  }
}

void Nothing() {}

INSTANTIATE_TEST_SUITE_P(
    Names, BlockWriteFailureTest,
    testing::Values(
        Obstacle{"SymbolicLink",
                 [] {
                   std::error_code error;
                   std::filesystem::create_symlink("victim", "block.idx0", error);
                   return !error;
                 },
                 Nothing},
        Obstacle{"HardLink",
                 [] {
                   std::error_code error;
                   std::filesystem::create_hard_link("victim", "block.idx0", error);
                   return !error;
                 },
                 Nothing},
        Obstacle{"Directory",
                 [] {
                   std::error_code error;
                   return std::filesystem::create_directory("block.idx0", error) && !error;
                 },
                 Nothing}
#if !defined(_WIN32)
        ,
        // A pipe without a reader: opening it must neither block nor succeed.
        Obstacle{"Pipe", [] { return ::mkfifo("block.idx0", 0600) == 0; }, Nothing},
        // Writes beyond 64 KiB fail as on a full disk (EFBIG, not a signal).
        Obstacle{"FullDisk",
                 [] { return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && Limit(RLIMIT_FSIZE, 65536); },
                 [] {
                   Restore(RLIMIT_FSIZE);
                   ::signal(SIGXFSZ, SIG_DFL);
                 }},
        // No descriptor left for the block file.
        Obstacle{"DescriptorTableFull",
                 [] {
                   int highest = -1;
                   for (int fd = 0; fd < 4096; ++fd) {
                     if (::fcntl(fd, F_GETFD) != -1) highest = fd;
                   }
                   if (!Limit(RLIMIT_NOFILE, static_cast<rlim_t>(highest + 1))) return false;
                   // and the gaps below the highest one filled
                   for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) g_fillers.push_back(fd);
                   return true;
                 },
                 [] {
                   for (int fd : g_fillers) ::close(fd);
                   g_fillers.clear();
                   Restore(RLIMIT_NOFILE);
                 }},
        // The working directory removed under the run.
        Obstacle{"FolderRemoved",
                 [] {
                   std::error_code error;
                   const std::string here = std::filesystem::current_path().string();
                   std::filesystem::rename(here, here + ".gone", error);
                   if (error) return false;
                   std::filesystem::remove_all(here + ".gone", error);
                   return !error;
                 },
                 Nothing, false}
#endif
        ),
    [](const testing::TestParamInfo<Obstacle>& info) { return info.param.name; });

// Damage done to block.idx0 before the merge.
struct Damage {
  const char* name;
  std::function<void(std::string&)> apply;
};

class DamagedBlockTest : public testing::TestWithParam<Damage> {};

// A block that cannot be read back as written fails the merge, naming it;
// nothing of the batch is passed on as if it were whole.
TEST_P(DamagedBlockTest, FailsTheMergeNamingTheBlockAndIsDeleted) {
  TempWorkdir dir;
  CIndexerControl control(kSlots);
  CapturedOutput output;
  Fill(control, kLimit + 1);
  std::string file = ReadFile("block.idx0");
  GetParam().apply(file);
  WriteFile("block.idx0", file);
  const kelvo::Status merged = control.MergeBlocks();
  EXPECT_EQ(output.Take(), "Save block block.idx0\nSave block block.idx1\nError Open block.idx0\n");
  EXPECT_FALSE(merged.ok());
  EXPECT_NE(merged.error().find("block.idx0"), std::string::npos) << merged.error();
  EXPECT_FALSE(FileExists("block.idx0"));
  EXPECT_FALSE(FileExists("block.idx1"));
  EXPECT_TRUE(control.current()->finalised());
  EXPECT_EQ(control.current()->total(), 0);
}

void Put(std::string& file, size_t at, int32_t v) { std::memcpy(&file[at], &v, 4); }

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedBlockTest,
    testing::Values(Damage{"Truncated", [](std::string& f) { f.resize(f.size() - 3); }},
                    Damage{"Longer", [](std::string& f) { f += "xxxxxxxx"; }},
                    Damage{"HeaderOnly", [](std::string& f) { f.resize(4); }},
                    Damage{"Empty", [](std::string& f) { f.clear(); }},
                    Damage{"ForeignSlotCount", [](std::string& f) { Put(f, 0, kSlots + 1); }},
                    Damage{"NegativeTotal", [](std::string& f) { Put(f, 4 + 8 * kSlots, -1); }},
                    Damage{"NegativeCount", [](std::string& f) { Put(f, 4 + 8 * 1, -1); }},
                    Damage{"OffsetNotRunningSum", [](std::string& f) { Put(f, 4 + 8 * 2 + 4, 5); }},
                    Damage{"CountsBeyondTotal",
                           [](std::string& f) { Put(f, 4 + 8 * 3, Int32At(f, 4 + 8 * 3) + 1); }},
                    Damage{"AnotherRun", [](std::string& f) { f[f.size() - 1] ^= 1; }},
                    Damage{"WithoutNonce", [](std::string& f) { f.resize(f.size() - 8); }}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// Two controllers on one folder: the second one's block 0 takes the name of
// the first one's. The first must not merge it as its own.
TEST(CIndexerControlTest, AnotherControllersBlockOfTheSameNameIsNeverMerged) {
  TempWorkdir dir;
  CIndexerControl first(kSlots);
  CIndexerControl second(kSlots);
  EXPECT_NE(first.nonce(), second.nonce());
  const kelvo::SilencedLibraryOutput quiet;
  Fill(first, kLimit + 1);
  for (int32_t p = 0; p <= kLimit; ++p) second.AddPosting(4, p, 0);
  const kelvo::Status merged = first.MergeBlocks();
  EXPECT_FALSE(merged.ok());
  EXPECT_NE(merged.error().find("another run"), std::string::npos) << merged.error();
  EXPECT_EQ(first.current()->Entry(4).count, 0);
}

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

// The hashed layout answers every Find as the dense one does, through
// growth past its first buckets, the wipe when the last slot is cleared,
// and a smaller block after a large one.
TEST(WordSlotMapTest, HashedLayoutAnswersAsTheDenseOne) {
  constexpr int32_t kWords = 77000;
  WordSlotMap dense;
  WordSlotMap hashed(true);
  ASSERT_TRUE(dense.Resize(kWords));
  ASSERT_TRUE(hashed.Resize(kWords));
  EXPECT_EQ(hashed.size(), kWords);
  const auto same = [&](const char* phase) {
    for (int32_t w = 0; w < kWords; ++w) {
      ASSERT_EQ(hashed.Find(w), dense.Find(w)) << phase << " word " << w;
    }
  };
  for (const int32_t block : {5000, 37, 3000}) {
    std::vector<int32_t> held;
    for (int32_t k = 0; k < block; ++k) {
      // Spread over the ids, with neighbours that share hash buckets' runs.
      const int32_t w = static_cast<int32_t>((int64_t{k} * 7919 + (k % 3)) % kWords);
      if (dense.Find(w) != WordSlotMap::kFree) continue;
      hashed.MakeRoom();
      dense.Assign(w, static_cast<int32_t>(held.size()));
      hashed.Assign(w, static_cast<int32_t>(held.size()));
      held.push_back(w);
    }
    same("filled");
    for (size_t k = 0; k < held.size(); k += 2) {
      dense.Clear(held[k]);
      hashed.Clear(held[k]);
    }
    same("half cleared");
    for (size_t k = 1; k < held.size(); k += 2) {
      dense.Clear(held[k]);
      hashed.Clear(held[k]);
    }
    same("all cleared");
  }
}

// A block collected over a hashed table compacts to the same directory and
// postings as over a dense one, and leaves the table free.
TEST(WordSlotMapTest, IndexOverHashedTableEqualsIndexOverDenseTable) {
  constexpr int32_t kWords = 5000;
  WordSlotMap dense;
  WordSlotMap hashed(true);
  ASSERT_TRUE(dense.Resize(kWords));
  ASSERT_TRUE(hashed.Resize(kWords));
  CIndexer a(kWords, &dense);
  CIndexer b(kWords, &hashed);
  for (int32_t p = 0; p < 20000; ++p) {
    const int32_t w = (p * 31 + p / 7) % kWords;
    ASSERT_TRUE(a.AddPosting(w, p, p % 11 - 1));
    ASSERT_TRUE(b.AddPosting(w, p, p % 11 - 1));
    if (p % 997 == 0) {
      EXPECT_EQ(b.Entry(w).count, a.Entry(w).count);
    }
  }
  ASSERT_TRUE(a.Compact());
  ASSERT_TRUE(b.Compact());
  EXPECT_EQ(b.words(), a.words());
  for (int32_t w = 0; w < kWords; w += 13) {
    EXPECT_EQ(PostingsOf(b, w), PostingsOf(a, w)) << w;
  }
  for (int32_t w = 0; w < kWords; ++w) {
    ASSERT_EQ(hashed.Find(w), WordSlotMap::kFree) << w;
  }
}

}  // namespace
}  // namespace kelvo_test
