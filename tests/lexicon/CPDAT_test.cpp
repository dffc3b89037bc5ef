// Lookups, loading and saving of the dictionary trie.
#include "lexicon/CPDAT.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "LexiconTestText.h"
#include "support/TempWorkdir.h"

namespace lexicon_test {
namespace {

class TrieTest : public ::testing::Test {
 protected:
  kelvo_test::TempWorkdir dir_;
  kelvo::CPDAT trie_;
};

TEST_F(TrieTest, LooksUpExactWordsOnly) {
  // ids: AB 0, ABCD 1, abc 2, E 3
  ASSERT_EQ(BuildTrie(trie_, {kA + kB, kA + kB + kC + kD, "abc", kE}), 4);
  EXPECT_EQ(trie_.Lookup((kA + kB).c_str()), 0);
  EXPECT_EQ(trie_.Lookup((kA + kB + kC + kD).c_str()), 1);
  EXPECT_EQ(trie_.Lookup("abc"), 2);
  EXPECT_EQ(trie_.Lookup(kE.c_str()), 3);
  EXPECT_EQ(trie_.Lookup(kA.c_str()), -1);              // prefix, not a word
  EXPECT_EQ(trie_.Lookup((kA + kB + kC).c_str()), -1);  // proper prefix
  EXPECT_EQ(trie_.Lookup((kD + kA).c_str()), -1);       // no word starts with D
  EXPECT_EQ(trie_.Lookup(""), -1);
  EXPECT_EQ(trie_.Lookup("abcx", 3), 2);  // explicit length
  EXPECT_EQ(trie_.Lookup("ab"), -1);
}

TEST_F(TrieTest, LongestPrefixReturnsLastWordEndPassed) {
  ASSERT_EQ(BuildTrie(trie_, {kA + kB, kA + kB + kC + kD, kE}), 3);
  int32_t id = 7;
  // ABCE: the walk reaches C, but the last word end passed is AB.
  EXPECT_EQ(trie_.LongestPrefix((kA + kB + kC + kE).c_str(), &id), 4);
  EXPECT_EQ(id, 0);
  // ABCD is a leaf: the walk stops there although text follows.
  EXPECT_EQ(trie_.LongestPrefix((kA + kB + kC + kD + kA + kB).c_str(), &id), 8);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(trie_.LongestPrefix((kD + kA).c_str(), &id), 0);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(trie_.LongestPrefix(kA.c_str(), &id), 0);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(trie_.LongestPrefix((kE + kE).c_str()), 2);
}

TEST_F(TrieTest, TrailingHighByteIsOneByteCharacter) {
  // "a\xB0" ends with a lone lead byte: a one-byte character of code 0xB0.
  // ("aa" makes 'a' index 0, so that the one-character word 0xB0 is
  // representable.)
  ASSERT_EQ(BuildTrie(trie_, {"a\xB0", "\xB0", "aa"}), 3);
  EXPECT_EQ(trie_.Lookup("a\xB0"), 0);
  EXPECT_EQ(trie_.Lookup("\xB0"), 1);
  EXPECT_EQ(trie_.Lookup("\xB0\xB0"), -1);  // one two-byte character 0xB0B0
  EXPECT_NE(trie_.charMap()[0xB0], -1);
}

TEST_F(TrieTest, SaveLoadRoundTrip) {
  const std::vector<std::string> words = {kA + kB, kA + kB + kC + kD, "abc", kE, kE + kC, "x"};
  ASSERT_EQ(BuildTrie(trie_, words), 6);
  ASSERT_TRUE(trie_.Save("Dict.pdat"));
  const std::string bytes = kelvo_test::ReadFile("Dict.pdat");
  EXPECT_EQ(bytes.size(), 262152u + 12u * (trie_.maxIndex() + 1));

  kelvo::CPDAT loaded;
  ASSERT_TRUE(loaded.Load("Dict.pdat"));
  EXPECT_EQ(loaded.maxIndex(), trie_.maxIndex());
  EXPECT_EQ(loaded.wordCount(), 6);
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(loaded.Lookup(words[i].c_str()), (int)i);
  EXPECT_EQ(loaded.Lookup(kA.c_str()), -1);
  ASSERT_TRUE(loaded.Save("again.pdat"));
  EXPECT_EQ(kelvo_test::ReadFile("again.pdat"), bytes);
}

TEST_F(TrieTest, OneCharacterLeafOfIndexZeroIsLost) {
  // B is the most frequent character (index 0) and B alone begins no longer
  // word: its cell 0 would need base -0, so it cannot be a word. The other
  // words are unaffected and the ids stay as numbered.
  ASSERT_EQ(BuildTrie(trie_, {kA + kB, kB, kC + kB}), 3);
  EXPECT_EQ(trie_.charMap()[0xBBAA], 0);
  EXPECT_EQ(trie_.Lookup(kB.c_str()), -1);
  EXPECT_EQ(trie_.LongestPrefix(kB.c_str()), 0);
  EXPECT_EQ(trie_.Lookup((kA + kB).c_str()), 0);
  EXPECT_EQ(trie_.Lookup((kC + kB).c_str()), 2);
  // With a continuation the same word is representable.
  ASSERT_EQ(BuildTrie(trie_, {kA + kB, kB, kB + kC}), 3);
  EXPECT_EQ(trie_.Lookup(kB.c_str()), 1);
}

TEST_F(TrieTest, LoadOfMissingFileFailsAndKeepsTrie) {
  ASSERT_EQ(BuildTrie(trie_, {kA + kB}), 1);
  EXPECT_FALSE(trie_.Load("no-such-file.pdat"));
  EXPECT_EQ(trie_.Lookup((kA + kB).c_str()), 0);
  EXPECT_FALSE(trie_.Save("no-such-dir/Dict.pdat"));
}

TEST_F(TrieTest, NewTrieKnowsNothingAndSavesALoadableFile) {
  EXPECT_EQ(trie_.maxIndex(), 0);
  EXPECT_EQ(trie_.Lookup("a"), -1);
  EXPECT_EQ(trie_.LongestPrefix("a"), 0);
  ASSERT_TRUE(trie_.Save("empty.pdat"));
  kelvo::CPDAT loaded;
  EXPECT_TRUE(loaded.Load("empty.pdat"));
  EXPECT_EQ(loaded.Lookup("a"), -1);
}

// Damaged trie files, made by patching a good one. Each is refused and the
// trie keeps what it held.
class DamagedTrieTest : public TrieTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(BuildTrie(trie_, {kA + kB, kA + kB + kC, kC + kD}), 3);
    ASSERT_TRUE(trie_.Save("Dict.pdat"));
    good_ = kelvo_test::ReadFile("Dict.pdat");
  }
  static void PutInt(std::string& bytes, size_t offset, int32_t v) {
    std::memcpy(&bytes[offset], &v, 4);
  }
  static int32_t GetInt(const std::string& bytes, size_t offset) {
    int32_t v;
    std::memcpy(&v, &bytes[offset], 4);
    return v;
  }
  // Byte offset of cell i's field (0 base, 1 check, 2 value).
  static size_t CellField(int32_t i, int field) { return 262152 + 12 * i + 4 * field; }
  int32_t CellOf(const std::string& word) const {
    int32_t id = -1;
    for (int32_t i = 0; i <= trie_.maxIndex(); ++i) {
      if (trie_.cells()[i].base < 0 && trie_.cells()[i].check != -1 &&
          trie_.cells()[i].value == trie_.Lookup(word.c_str()))
        id = i;
    }
    return id;
  }
  std::string good_;
};

TEST_F(DamagedTrieTest, RefusedFiles) {
  const int32_t maxIndex = trie_.maxIndex();
  const int32_t leaf = CellOf(kA + kB + kC);
  ASSERT_GE(leaf, 0);
  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::vector<Damage> cases;
  cases.push_back({"empty", ""});
  cases.push_back({"character map cut", good_.substr(0, 1000)});
  cases.push_back({"no word count", good_.substr(0, 262148)});
  cases.push_back({"header only", good_.substr(0, 262152)});
  cases.push_back({"one byte short", good_.substr(0, good_.size() - 1)});
  cases.push_back({"one cell short", good_.substr(0, good_.size() - 12)});
  cases.push_back({"one byte long", good_ + "x"});
  std::string b = good_;
  PutInt(b, 262144, -1);
  cases.push_back({"negative maxIndex", b});
  b = good_;
  PutInt(b, 262144, 0x7FFFFFFF);
  cases.push_back({"absurd maxIndex", b});
  b = good_;
  PutInt(b, 262144, maxIndex + 1);
  cases.push_back({"maxIndex beyond the cells", b});
  b = good_;
  PutInt(b, 4 * 0xD6D0, -2);
  cases.push_back({"character index below -1", b});
  b = good_;
  PutInt(b, CellField(leaf, 2), maxIndex + 1);
  cases.push_back({"word id above maxIndex", b});
  b = good_;
  PutInt(b, CellField(leaf, 2), -1);
  cases.push_back({"word end without id", b});

  for (const Damage& d : cases) {
    kelvo_test::WriteFile("bad.pdat", d.bytes);
    EXPECT_FALSE(trie_.Load("bad.pdat")) << d.name;
    EXPECT_EQ(trie_.maxIndex(), maxIndex) << d.name;
    EXPECT_EQ(trie_.Lookup((kA + kB + kC).c_str()), 1) << d.name;
  }
}

TEST_F(DamagedTrieTest, HostileButWellFormedCellsAreWalkedSafely) {
  // Loadable files whose cells send walks anywhere: bases of INT32_MIN and
  // INT32_MAX, a character index far above maxIndex, a check naming a cell
  // out of range. Walks end as not found; nothing is read out of bounds
  // (checked under the sanitizers).
  const int32_t first = trie_.charMap()[0xD6D0];  // the cell of A
  std::string b = good_;
  PutInt(b, CellField(first, 0), INT32_MIN);
  PutInt(b, CellField(first, 2), 0);  // a word end needs an id in range
  PutInt(b, 4 * 0xC3F1, 0x7FFFFFFF);  // D
  const int32_t c = trie_.charMap()[0xC8CB];
  PutInt(b, CellField(c, 0), INT32_MAX);
  PutInt(b, CellField(c, 1), 123456789);
  kelvo_test::WriteFile("hostile.pdat", b);
  kelvo::CPDAT hostile;
  ASSERT_TRUE(hostile.Load("hostile.pdat"));
  EXPECT_EQ(hostile.Lookup(kA.c_str()), 0);
  EXPECT_EQ(hostile.Lookup((kA + kB).c_str()), -1);
  EXPECT_EQ(hostile.Lookup((kC + kD).c_str()), -1);
  EXPECT_EQ(hostile.Lookup(kD.c_str()), -1);
  int32_t id;
  EXPECT_EQ(hostile.LongestPrefix((kA + kB + kC).c_str(), &id), 2);
  EXPECT_EQ(id, 0);
  const auto tokens = lexicon_test::Segment(hostile, kA + kB + kC + kD + kC + "x");
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(tokens[0].id, 0);
}

}  // namespace
}  // namespace lexicon_test
