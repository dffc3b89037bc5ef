// The word-list and class-table files: writers, loaders and the refusal of
// damaged files.
#include "lexicon/LexiconFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "LexiconTestText.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"
#include "support/TempWorkdir.h"
#include "support/TinyLexicon.h"

namespace {

using lexicon_test::kA;
using lexicon_test::kB;
using lexicon_test::kC;

std::string Int(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

bool LoadWordList(kelvo::CWordList& list, const std::string& path) {
  return list.Load(std::fopen(path.c_str(), "rb")).ok();
}
bool LoadClasses(kelvo::CUnigram& table, const std::string& path) {
  return table.Load(std::fopen(path.c_str(), "rb")).ok();
}

class LexiconFilesTest : public ::testing::Test {
 protected:
  kelvo_test::TempWorkdir dir_;
};

TEST_F(LexiconFilesTest, WordListRoundTrip) {
  ASSERT_TRUE(kelvo::WriteWordListFile("Dict.wordlist", {kA + kB, "x", kC}));
  EXPECT_EQ(kelvo_test::ReadFile("Dict.wordlist"),
            Int(0) + Int(3) + Int(0) + Int(5) + Int(7) + Int(10) + Int(10) + kA + kB +
                std::string("\0x\0", 3) + kC + std::string(1, '\0'));
  kelvo::CWordList list;
  ASSERT_TRUE(LoadWordList(list, "Dict.wordlist"));
  EXPECT_EQ(list.wordCount(), 3);
  EXPECT_STREQ(list.GetWord(0), (kA + kB).c_str());
  EXPECT_STREQ(list.GetWord(2), kC.c_str());  // the last word
  EXPECT_EQ(list.GetWord(-1), nullptr);
  EXPECT_EQ(list.GetWord(3), nullptr);
}

TEST_F(LexiconFilesTest, EmptyWordListLoads) {
  // N = 0: one offset entry and any pool.
  kelvo_test::WriteFile("w", Int(9) + Int(0) + Int(4) + Int(2) + "ab");
  kelvo::CWordList list;
  ASSERT_TRUE(LoadWordList(list, "w"));
  EXPECT_EQ(list.wordCount(), 0);
  EXPECT_EQ(list.GetWord(0), nullptr);
}

TEST_F(LexiconFilesTest, ClassTableRoundTrip) {
  ASSERT_TRUE(kelvo::WriteClassFile("stop.ung", {0, 1, 4}));
  EXPECT_EQ(kelvo_test::ReadFile("stop.ung"),
            Int(0) + Int(3) + Int(0) + Int(0) + Int(1) + Int(4) + Int(0));
  kelvo::CUnigram table;
  ASSERT_TRUE(LoadClasses(table, "stop.ung"));
  EXPECT_EQ(table.GetClass(1), 1);
  EXPECT_EQ(table.GetClass(2), 4);
  EXPECT_EQ(table.GetClass(-1), 0);
  EXPECT_EQ(table.GetClass(3), 0);  // entry N is in the file but not a class
  // Entry N non-zero still gives 0.
  kelvo_test::WriteFile("s2", Int(0) + Int(1) + Int(0) + Int(2) + Int(1));
  ASSERT_TRUE(LoadClasses(table, "s2"));
  EXPECT_EQ(table.GetClass(0), 2);
  EXPECT_EQ(table.GetClass(1), 0);
}

TEST_F(LexiconFilesTest, TinyLexiconIsConsistent) {
  kelvo_test::WriteTinyLexicon({{kA + kB, 0}, {kA + kB + kC, 1}, {"xy", 3}, {kC, 4}});
  kelvo::CPDAT trie;
  kelvo::CWordList list;
  kelvo::CUnigram table;
  ASSERT_TRUE(trie.Load("Dict.pdat"));
  ASSERT_TRUE(LoadWordList(list, "Dict.wordlist"));
  ASSERT_TRUE(LoadClasses(table, "stop.ung"));
  for (int32_t id = 0; id < 4; ++id) {
    EXPECT_EQ(trie.Lookup(list.GetWord(id)), id);
    EXPECT_LE(id, trie.maxIndex());
  }
  EXPECT_EQ(table.GetClass(trie.Lookup((kA + kB + kC).c_str())), 1);
  EXPECT_EQ(table.GetClass(trie.Lookup("xy")), 3);
}

// Damaged files: every one is refused, and the loaded object keeps what it
// held before.
struct Damage {
  const char* name;
  std::string bytes;
};

TEST_F(LexiconFilesTest, DamagedWordListsAreRefused) {
  const std::string good =
      Int(0) + Int(2) + Int(0) + Int(2) + Int(4) + Int(4) + std::string("a\0b\0", 4);
  const std::vector<Damage> cases = {
      {"empty", ""},
      {"header only", Int(0)},
      {"negative count", Int(0) + Int(-1) + Int(0) + Int(0)},
      {"count beyond the file", Int(0) + Int(0x7FFFFFFF) + Int(0) + Int(0)},
      {"offsets cut", Int(0) + Int(2) + Int(0)},
      {"pool size missing", Int(0) + Int(2) + Int(0) + Int(2) + Int(4)},
      {"pool shorter than its size",
       Int(0) + Int(2) + Int(0) + Int(2) + Int(4) + Int(9) + std::string("a\0b\0", 4)},
      {"negative pool size", Int(0) + Int(2) + Int(0) + Int(2) + Int(4) + Int(-4)},
      {"trailing bytes", good + "x"},
      {"offset outside the pool",
       Int(0) + Int(2) + Int(0) + Int(4) + Int(4) + Int(4) + std::string("a\0b\0", 4)},
      {"negative offset",
       Int(0) + Int(2) + Int(-1) + Int(2) + Int(4) + Int(4) + std::string("a\0b\0", 4)},
      {"text without NUL",
       Int(0) + Int(2) + Int(0) + Int(2) + Int(4) + Int(4) + std::string("a\0bc", 4)},
  };
  kelvo_test::WriteFile("good", good);
  kelvo::CWordList probe;
  ASSERT_TRUE(LoadWordList(probe, "good"));  // the undamaged form loads
  ASSERT_TRUE(kelvo::WriteWordListFile("Dict.wordlist", {"kept"}));
  kelvo::CWordList list;
  ASSERT_TRUE(LoadWordList(list, "Dict.wordlist"));
  for (const Damage& d : cases) {
    kelvo_test::WriteFile("bad", d.bytes);
    EXPECT_FALSE(LoadWordList(list, "bad")) << d.name;
    EXPECT_STREQ(list.GetWord(0), "kept") << d.name;
    EXPECT_EQ(list.wordCount(), 1) << d.name;
  }
  EXPECT_FALSE(list.Load(nullptr));
}

TEST_F(LexiconFilesTest, DamagedClassTablesAreRefused) {
  const std::vector<Damage> cases = {
      {"empty", ""},
      {"header cut", Int(0) + Int(1)},
      {"negative count", Int(0) + Int(-2) + Int(0)},
      {"absurd count", Int(0) + Int(0x7FFFFFFF) + Int(0) + Int(1)},
      {"entry N missing", Int(0) + Int(1) + Int(0) + Int(1)},
      {"trailing bytes", Int(0) + Int(1) + Int(0) + Int(1) + Int(0) + "x"},
  };
  ASSERT_TRUE(kelvo::WriteClassFile("stop.ung", {3}));
  kelvo::CUnigram table;
  ASSERT_TRUE(LoadClasses(table, "stop.ung"));
  for (const Damage& d : cases) {
    kelvo_test::WriteFile("bad", d.bytes);
    EXPECT_FALSE(LoadClasses(table, "bad")) << d.name;
    EXPECT_EQ(table.GetClass(0), 3) << d.name;
  }
  EXPECT_FALSE(table.Load(nullptr));
}

TEST_F(LexiconFilesTest, EmptyClassTableMakesEveryWordOrdinary) {
  ASSERT_TRUE(kelvo::WriteClassFile("stop.ung", {}));
  kelvo::CUnigram table;
  ASSERT_TRUE(LoadClasses(table, "stop.ung"));
  EXPECT_EQ(table.wordCount(), 0);
  EXPECT_EQ(table.GetClass(0), 0);
}

}  // namespace
