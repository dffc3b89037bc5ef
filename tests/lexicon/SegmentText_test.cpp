// Forward-maximum-matching segmentation over small dictionaries.
#include "lexicon/SegmentText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "LexiconTestText.h"
#include "support/TempWorkdir.h"

namespace lexicon_test {
namespace {

using Tokens = std::vector<Token>;

class SegmentTest : public ::testing::Test {
 protected:
  Tokens Cut(const std::vector<std::string>& words, const std::string& text) {
    kelvo::CPDAT trie;
    BuildTrie(trie, words);
    return Segment(trie, text);
  }
  kelvo_test::TempWorkdir dir_;
};

TEST_F(SegmentTest, LongestWordThenRestartAfterIt) {
  // AB 0, ABCD 1: ABCE gives AB; C and E begin no word.
  EXPECT_EQ(Cut({kA + kB, kA + kB + kC + kD}, kA + kB + kC + kE),
            (Tokens{{kA + kB, 0}, {kC, -1}, {kE, -1}}));
  EXPECT_EQ(Cut({kA + kB, kA + kB + kC + kD}, kA + kB + kC + kD + kA + kB),
            (Tokens{{kA + kB + kC + kD, 1}, {kA + kB, 0}}));
}

TEST_F(SegmentTest, HeldCharacterWhenNoWordEnds) {
  // Only ABCD: ABC gives A held, then B and C (no word begins with them).
  EXPECT_EQ(Cut({kA + kB + kC + kD}, kA + kB + kC), (Tokens{{kA, -1}, {kB, -1}, {kC, -1}}));
  // BCD is a word: after the held A the walk restarts at B and finds it.
  EXPECT_EQ(Cut({kA + kB + kC + kE, kB + kC + kD}, kA + kB + kC + kD),
            (Tokens{{kA, -1}, {kB + kC + kD, 1}}));
}

TEST_F(SegmentTest, LatinRunsAndDelimiters) {
  const std::vector<std::string> words = {kA + kB, "ab"};
  struct Case {
    const char* name;
    std::string text;
    Tokens tokens;
  };
  const std::vector<Case> cases = {
      {"run of letters and digits", "xyz123", {{"xyz123", -1}}},
      {"space ends a run", "xyz def", {{"xyz", -1}, {" ", -1}, {"def", -1}}},
      {"held a, then a run", "axy", {{"a", -1}, {"xy", -1}}},
      {"word ab inside text", "abxy", {{"ab", 0 + 1}, {"xy", -1}}},
      {"a run swallows a word start", "xab", {{"xab", -1}}},
      {"hyphen", "x-y", {{"x", -1}, {"-", -1}, {"y", -1}}},
      {"every delimiter alone",
       "x,.:/~#%^*()_y",
       {{"x", -1},
        {",", -1},
        {".", -1},
        {":", -1},
        {"/", -1},
        {"~", -1},
        {"#", -1},
        {"%", -1},
        {"^", -1},
        {"*", -1},
        {"(", -1},
        {")", -1},
        {"_", -1},
        {"y", -1}}},
      {"line ends", "x\r\ny", {{"x", -1}, {"\r", -1}, {"\n", -1}, {"y", -1}}},
      {"run ends at a lead byte", "2010" + kC, {{"2010", -1}, {kC, -1}}},
      {"word then run", kA + kB + "2010", {{kA + kB, 0}, {"2010", -1}}},
      {"trailing lead byte", "xy\xB0", {{"xy", -1}, {"\xB0", -1}}},
      {"lone lead byte after a word", kA + kB + "\xD6", {{kA + kB, 0}, {"\xD6", -1}}},
      {"unknown two-byte character", kE + kA + kB, {{kE, -1}, {kA + kB, 0}}},
  };
  kelvo::CPDAT trie;
  BuildTrie(trie, words);
  for (const Case& c : cases) EXPECT_EQ(Segment(trie, c.text), c.tokens) << c.name;
}

TEST_F(SegmentTest, DelimiterThatBeginsAWord) {
  // "-x" is a word: a hyphen is then the start of a walk, and "-" alone is
  // a held character.
  EXPECT_EQ(Cut({"-x", kA + kB}, "a-x-"), (Tokens{{"a", -1}, {"-x", 0}, {"-", -1}}));
}

TEST_F(SegmentTest, OneByteWords) {
  // 'x' is frequent (index 0) and continues in "xy", so "x" is representable.
  EXPECT_EQ(Cut({"xy", "x", "xz", "q"}, "xxyqxw"),
            (Tokens{{"x", 1}, {"xy", 0}, {"q", 3}, {"x", 1}, {"w", -1}}));
}

TEST_F(SegmentTest, EmptyTextWritesNulOnly) {
  kelvo::CPDAT trie;
  BuildTrie(trie, {kA + kB});
  std::vector<int32_t> ids(1000);
  std::vector<char> text(4000, 'z');
  EXPECT_EQ(kelvo::SegmentText(trie, "", &ids, &text), 0);
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(text[1], 'z');
  EXPECT_EQ(ids.size(), 1000u);
  EXPECT_EQ(text.size(), 4000u);
}

TEST_F(SegmentTest, BuffersGrowToExactSizesAndNeverShrink) {
  kelvo::CPDAT trie;
  BuildTrie(trie, {kA + kB});
  std::vector<int32_t> ids(1);
  std::vector<char> text(1);
  // Ten one-byte tokens: the worst case of L tokens for L bytes.
  ASSERT_EQ(kelvo::SegmentText(trie, "a,b,c,d,e,", &ids, &text), 10);
  EXPECT_EQ(ids.size(), 12u);
  EXPECT_EQ(text.size(), 21u);
  EXPECT_STREQ(text.data(), "a\t,\tb\t,\tc\t,\td\t,\te\t,\t");
  EXPECT_EQ(ids[9], -1);
  // A shorter text keeps the larger buffers; ids beyond the count are kept.
  ids[1] = 77;
  ASSERT_EQ(kelvo::SegmentText(trie, (kA + kB).c_str(), &ids, &text), 1);
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[1], 77);
  EXPECT_EQ(ids.size(), 12u);
  EXPECT_EQ(text.size(), 21u);
}

TEST_F(SegmentTest, EitherBufferAlone) {
  kelvo::CPDAT trie;
  BuildTrie(trie, {kA + kB});
  std::vector<char> text;
  EXPECT_EQ(kelvo::SegmentText(trie, ("x" + kA + kB).c_str(), nullptr, &text), 0);
  EXPECT_EQ(text.size(), 11u);
  EXPECT_EQ(std::string(text.data()), "x\t" + kA + kB + "\t");
  EXPECT_EQ(kelvo::SegmentText(trie, "x", nullptr, nullptr), -1);
  // Without a text buffer only the ids are written.
  std::vector<int32_t> ids;
  EXPECT_EQ(kelvo::SegmentText(trie, ("x" + kA + kB).c_str(), &ids, nullptr), 2);
  EXPECT_EQ(ids[0], -1);
  EXPECT_EQ(ids[1], 0);
}

TEST_F(SegmentTest, EmptyTrieMakesEveryTokenUnknown) {
  kelvo::CPDAT trie;
  EXPECT_EQ(Segment(trie, kA + "ab c"), (Tokens{{kA, -1}, {"ab", -1}, {" ", -1}, {"c", -1}}));
}

}  // namespace
}  // namespace lexicon_test
