// The default lexicon that the build makes: the three files load, agree on
// one numbering, carry the class policy (rare compounds left out, general
// words stopped), and segment real sentences.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LexiconTestText.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"
#include "support/TempWorkdir.h"

namespace {

using lexicon_test::Segment;
using lexicon_test::Token;

class DefaultLexiconTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = kelvo_test::DefaultLexiconDir();
    if (!kelvo_test::FileExists(dir + "/Dict.pdat")) return;
    trie_ = new kelvo::CPDAT;
    words_ = new kelvo::CWordList;
    classes_ = new kelvo::CUnigram;
    loaded_ = trie_->Load((dir + "/Dict.pdat").c_str()) &&
              words_->Load(std::fopen((dir + "/Dict.wordlist").c_str(), "rb")) &&
              classes_->Load(std::fopen((dir + "/stop.ung").c_str(), "rb"));
  }
  static void TearDownTestSuite() {
    delete trie_;
    delete words_;
    delete classes_;
  }
  void SetUp() override {
    if (trie_ == nullptr)
      GTEST_SKIP() << "no default lexicon in " << kelvo_test::DefaultLexiconDir();
    ASSERT_TRUE(loaded_);
  }
  // The tokens of text, each expected a dictionary word except those listed
  // as unknown.
  static std::vector<Token> Words(const std::vector<std::string>& texts,
                                  const std::vector<std::string>& unknown = {}) {
    std::vector<Token> tokens;
    for (const std::string& t : texts) {
      bool isUnknown = false;
      for (const std::string& u : unknown) isUnknown = isUnknown || u == t;
      tokens.push_back({t, isUnknown ? -1 : trie_->Lookup(t.c_str())});
      if (!isUnknown) {
        EXPECT_GE(tokens.back().id, 0) << "not a word: " << t;
      }
    }
    return tokens;
  }
  static std::string Join(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t;
    return all;
  }

  static kelvo::CPDAT* trie_;
  static kelvo::CWordList* words_;
  static kelvo::CUnigram* classes_;
  static bool loaded_;
};

kelvo::CPDAT* DefaultLexiconTest::trie_ = nullptr;
kelvo::CWordList* DefaultLexiconTest::words_ = nullptr;
kelvo::CUnigram* DefaultLexiconTest::classes_ = nullptr;
bool DefaultLexiconTest::loaded_ = false;

TEST_F(DefaultLexiconTest, FilesShareOneNumbering) {
  const int32_t n = words_->wordCount();
  // About 60000 of jieba's 343000 GB2312 words: the rare compounds are left out.
  EXPECT_GT(n, 30000);
  EXPECT_LT(n, 100000);
  EXPECT_EQ(classes_->wordCount(), n);
  EXPECT_EQ(trie_->wordCount(), n);
  EXPECT_GE(trie_->maxIndex(), n - 1);
  int32_t mismatches = 0;
  for (int32_t id = 0; id < n; ++id) {
    if (trie_->Lookup(words_->GetWord(id)) != id) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(DefaultLexiconTest, ClassPolicy) {
  struct Case {
    const char* note;
    std::string word;
    int32_t wordClass;
  };
  const std::vector<Case> cases = {
      {"de: stop list, particle", "\xB5\xC4", 1},
      {"women: pronoun", "\xCE\xD2\xC3\xC7", 1},
      {"full stop: punctuation", "\xA1\xA3", 1},
      {"jingji: general, idf below 5", "\xBE\xAD\xBC\xC3", 1},
      {"nian: general numeral, idf below 5", "\xC4\xEA", 1},
      {"gongjin: measure word", "\xB9\xAB\xBD\xEF", 2},
      {"zhijian: localizer", "\xD6\xAE\xBC\xE4", 3},
      {"yihou: localizer", "\xD2\xD4\xBA\xF3", 3},
      {"zhonghua renmin gongheguo: common long word",
       "\xD6\xD0\xBB\xAA\xC8\xCB\xC3\xF1\xB9\xB2\xBA\xCD\xB9\xFA", 3},
      {"zuqiu: noun", "\xD7\xE3\xC7\xF2", 0},
      {"AT&T: rare, but a Latin word is kept", "AT&T", 0},
      {"weibo: genre list, not in the word source", "\xCE\xA2\xB2\xA9", 1},
      {"zutu: genre list, not in the word source", "\xD7\xE9\xCD\xBC", 1},
  };
  for (const Case& c : cases) {
    const int32_t id = trie_->Lookup(c.word.c_str());
    ASSERT_GE(id, 0) << c.note;
    EXPECT_EQ(classes_->GetClass(id), c.wordClass) << c.note;
  }
  // Rare compounds (idf 10 or more) are not dictionary words: gufen youxian,
  // tushuguanxue.
  for (const std::string& rare : {std::string("\xB9\xC9\xB7\xDD\xD3\xD0\xCF\xDE"),
                                  std::string("\xCD\xBC\xCA\xE9\xB9\xDD\xD1\xA7")}) {
    EXPECT_LT(trie_->Lookup(rare.c_str()), 0) << rare;
  }
}

TEST_F(DefaultLexiconTest, SegmentsSentences) {
  // 中华人民共和国 成立 了
  const std::vector<std::string> founded = {
      "\xD6\xD0\xBB\xAA\xC8\xCB\xC3\xF1\xB9\xB2\xBA\xCD\xB9\xFA", "\xB3\xC9\xC1\xA2", "\xC1\xCB"};
  EXPECT_EQ(Segment(*trie_, Join(founded)), Words(founded));
  // 北京大学 的 学生 在 图书馆 学习 。 -- the rare 图书馆学 is no word, so
  // forward maximum matching takes 图书馆 and then 学习.
  const std::vector<std::string> library = {
      "\xB1\xB1\xBE\xA9\xB4\xF3\xD1\xA7", "\xB5\xC4",         "\xD1\xA7\xC9\xFA", "\xD4\xDA",
      "\xCD\xBC\xCA\xE9\xB9\xDD",         "\xD1\xA7\xCF\xB0", "\xA1\xA3"};
  EXPECT_EQ(Segment(*trie_, Join(library)), Words(library));
  // 研究生 命 的 起源
  const std::vector<std::string> origin = {"\xD1\xD0\xBE\xBF\xC9\xFA", "\xC3\xFC", "\xB5\xC4",
                                           "\xC6\xF0\xD4\xB4"};
  EXPECT_EQ(Segment(*trie_, Join(origin)), Words(origin));
  // 2010 年 经济 增长 了 -- the Latin run ends at the first two-byte character.
  const std::vector<std::string> growth = {"2010", "\xC4\xEA", "\xBE\xAD\xBC\xC3",
                                           "\xD4\xF6\xB3\xA4", "\xC1\xCB"};
  EXPECT_EQ(Segment(*trie_, Join(growth)), Words(growth, {"2010"}));
}

}  // namespace
