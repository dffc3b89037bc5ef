// The trie build against the step-by-step reference build: identical cells,
// capacity, character numbering and progress output, on hand-made word lists
// and on random and real ones.
#include "lexicon/CPDATBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "LexiconTestText.h"
#include "NaiveTrieBuilder.h"
#include "base/LibraryOutput.h"
#include "lexicon/CPDAT.h"
#include "support/CapturedOutput.h"
#include "support/TempWorkdir.h"

namespace {

using lexicon_test::kA;
using lexicon_test::kB;
using lexicon_test::kC;
using lexicon_test::kD;
using lexicon_test::kE;

class BuilderTest : public ::testing::Test {
 protected:
  // Builds `list` (raw file text) both ways and expects identical results;
  // returns the number of words.
  int32_t ExpectSameBuild(const std::string& list, const kelvo::CPDAT* exclusion = nullptr) {
    kelvo_test::WriteFile("list.txt", list);
    kelvo_test::CapturedOutput fastOut;
    const int32_t fastCount = trie_.BuildFromWordList("list.txt", exclusion);
    const std::string fastText = fastOut.Take();
    lexicon_test::NaiveTrieBuilder naive;
    const int32_t naiveCount = naive.Build("list.txt", exclusion);
    const std::string& naiveText = naive.output;

    EXPECT_EQ(fastCount, naiveCount);
    EXPECT_EQ(trie_.wordCount(), naive.wordCount);
    EXPECT_EQ(trie_.maxIndex(), naive.maxIndex);
    EXPECT_EQ(fastText, naiveText);
    EXPECT_EQ(0, std::memcmp(trie_.charMap(), naive.charMap.data(), 65536 * sizeof(int32_t)));
    if (naiveCount > 0) {
      EXPECT_EQ(trie_.capacity(), naive.capacity);
      int32_t differing = 0;
      for (int32_t i = 0; i < naive.capacity && i < trie_.capacity(); ++i) {
        const kelvo::Cell& a = trie_.cells()[i];
        const kelvo::Cell& b = naive.cells[i];
        if (a.base != b.base || a.check != b.check || a.value != b.value) {
          if (differing++ < 5) {
            ADD_FAILURE() << "cell " << i << ": " << a.base << "," << a.check << "," << a.value
                          << " vs " << b.base << "," << b.check << "," << b.value;
          }
        }
      }
      EXPECT_EQ(differing, 0);
    }
    return fastCount;
  }

  kelvo_test::TempWorkdir dir_;
  kelvo::CPDAT trie_;
};

std::string Lines(const std::vector<std::string>& words) {
  std::string list;
  for (const std::string& w : words) list += w + "\n";
  return list;
}

TEST_F(BuilderTest, NumbersWordsInReadingOrder) {
  EXPECT_EQ(ExpectSameBuild(Lines({kA + kB, kA + kB + kC + kD, "abc", kE + kA})), 4);
  EXPECT_EQ(trie_.Lookup((kA + kB + kC + kD).c_str()), 1);
  EXPECT_EQ(trie_.Lookup((kE + kA).c_str()), 3);
}

TEST_F(BuilderTest, RepeatedWordKeepsLaterId) {
  EXPECT_EQ(ExpectSameBuild(Lines({kA + kB, kC + kD, kA + kB, kE + kC})), 4);
  EXPECT_EQ(trie_.Lookup((kA + kB).c_str()), 2);
  EXPECT_EQ(trie_.Lookup((kC + kD).c_str()), 1);
  EXPECT_EQ(trie_.Lookup((kE + kC).c_str()), 3);
}

TEST_F(BuilderTest, ExclusionLeavesIdsDense) {
  kelvo::CPDAT exclusion;
  lexicon_test::BuildTrie(exclusion, {kC + kD, "xy"});
  EXPECT_EQ(ExpectSameBuild(Lines({kA + kB, kC + kD, "xy", kE + kA, "xyz"}), &exclusion), 3);
  EXPECT_EQ(trie_.Lookup((kA + kB).c_str()), 0);
  EXPECT_EQ(trie_.Lookup((kC + kD).c_str()), -1);
  EXPECT_EQ(trie_.Lookup("xy"), -1);
  EXPECT_EQ(trie_.Lookup((kE + kA).c_str()), 1);
  EXPECT_EQ(trie_.Lookup("xyz"), 2);
  EXPECT_EQ(trie_.charMap()[0xC3F1], -1);  // D occurs only in an excluded word
}

TEST_F(BuilderTest, OneCharacterWords) {
  // 'a' is the most frequent character, index 0, and begins no longer word:
  // it cannot be stored; the other one-character words can.
  EXPECT_EQ(ExpectSameBuild(Lines({"a", "ba", "ca", kA, kA + kB, "b", "da"})), 7);
  EXPECT_EQ(trie_.charMap()['a'], 0);
  EXPECT_EQ(trie_.Lookup("a"), -1);
  EXPECT_EQ(trie_.Lookup(kA.c_str()), 3);
  EXPECT_EQ(trie_.Lookup("b"), 5);
  EXPECT_EQ(trie_.Lookup("ba"), 1);
}

TEST_F(BuilderTest, LineReading) {
  // Leading blanks, further tokens, blank lines, CR LF, a tab between
  // tokens, and a line of 5000 bytes that is read as pieces of 3071 and
  // 1929 bytes, each a token of its own.
  const std::string longLine(5000, 'q');
  const std::string list = "  " + kA + kB + " 12 n\n\n \t \r\n" + kC + kD + "\r\n" + longLine +
                           "\n" + kE + "\t" + kA + "\nlast";
  EXPECT_EQ(ExpectSameBuild(list), 6);
  EXPECT_EQ(trie_.Lookup((kA + kB).c_str()), 0);
  EXPECT_EQ(trie_.Lookup((kC + kD).c_str()), 1);
  EXPECT_EQ(trie_.Lookup(std::string(3071, 'q').c_str()), 2);
  EXPECT_EQ(trie_.Lookup(std::string(1929, 'q').c_str()), 3);
  EXPECT_EQ(trie_.Lookup(kE.c_str()), 4);
  EXPECT_EQ(trie_.Lookup((kE + kA).c_str()), -1);
  EXPECT_EQ(trie_.Lookup("last"), 5);  // a last line without line feed
}

TEST_F(BuilderTest, EmptyListAndMissingFile) {
  EXPECT_EQ(ExpectSameBuild(" \n\n"), 0);
  EXPECT_EQ(trie_.maxIndex(), 0);
  EXPECT_EQ(trie_.Lookup("a"), -1);
  ASSERT_NE(trie_.cells(), nullptr);  // one free cell 0
  EXPECT_EQ(trie_.cells()[0].check, -1);
  ASSERT_TRUE(trie_.Save("empty.pdat"));
  kelvo::CPDAT loaded;
  EXPECT_TRUE(loaded.Load("empty.pdat"));

  ASSERT_EQ(lexicon_test::BuildTrie(trie_, {kA + kB}), 1);
  {
    const kelvo::SilencedLibraryOutput quiet;
    EXPECT_EQ(trie_.BuildFromWordList("missing.txt"), 0);
  }
  EXPECT_EQ(trie_.Lookup((kA + kB).c_str()), 0);  // unchanged
}

// Random words over a small alphabet of GB2312 characters, ASCII letters
// and a lone lead byte at the end of some words; duplicates included.
std::string RandomList(uint32_t seed, int words, int alphabet, int maxLength) {
  std::mt19937 random(seed);
  std::vector<std::string> chars;
  for (int i = 0; i < alphabet; ++i) {
    if (i % 5 == 4) {
      chars.push_back(std::string(1, static_cast<char>('a' + i % 26)));
    } else {
      chars.push_back({static_cast<char>(0xB0 + i / 94), static_cast<char>(0xA1 + i % 94)});
    }
  }
  std::string list;
  for (int w = 0; w < words; ++w) {
    const int length = 1 + static_cast<int>(random() % maxLength);
    for (int i = 0; i < length; ++i) {
      // Skewed choice, so that frequencies differ and some tie.
      const int a = static_cast<int>(random() % alphabet);
      const int b = static_cast<int>(random() % alphabet);
      list += chars[std::min(a, b)];
    }
    if (random() % 17 == 0) list += "\xC1";
    list += "\n";
  }
  return list;
}

TEST_F(BuilderTest, MatchesReferenceOnRandomLists) {
  struct Shape {
    uint32_t seed;
    int words, alphabet, maxLength;
  };
  for (const Shape& s : {Shape{1, 3000, 40, 5}, Shape{2, 4000, 400, 4}, Shape{3, 2000, 12, 8},
                         Shape{4, 3000, 2000, 3}, Shape{5, 500, 3, 12}}) {
    SCOPED_TRACE(s.seed);
    ExpectSameBuild(RandomList(s.seed, s.words, s.alphabet, s.maxLength));
  }
}

TEST_F(BuilderTest, MatchesReferenceWithExclusion) {
  kelvo::CPDAT exclusion;
  kelvo_test::WriteFile("exclusion.txt", RandomList(7, 1500, 60, 4));
  {
    const kelvo::SilencedLibraryOutput quiet;
    ASSERT_GT(exclusion.BuildFromWordList("exclusion.txt"), 0);
  }
  ExpectSameBuild(RandomList(8, 3000, 60, 4), &exclusion);
}

TEST_F(BuilderTest, MatchesReferenceOnDictionarySample) {
  // Every 100th word of the system's Chinese word list (UTF-8: its bytes
  // are characters to the build as well as GB2312 ones would be).
  std::ifstream in("/usr/lib/python3/dist-packages/jieba/dict.txt");
  if (!in) GTEST_SKIP() << "no system word list";
  std::string line, list;
  for (int i = 0; std::getline(in, line); ++i) {
    if (i % 100 == 0) list += line + "\n";
  }
  ExpectSameBuild(list);
}

}  // namespace
