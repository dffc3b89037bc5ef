// The derived lexicon of own words and stop words, made from the build's
// default lexicon: ids and classes, the words refused and why, the cache,
// and the labels it changes when the command-line program clusters with it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "lexicon/CPDAT.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"
#include "support/TempWorkdir.h"

#ifdef KELVO_LEXICON_RECIPE
#include "DerivedLexicon.h"

namespace {

using kelvo_lexicon::DeriveLexicon;

// Words as UTF-8 (in the users' files) and GB2312 (in the lexicon).
const std::string kCameraUtf8 = "\xE6\x91\x84\xE5\x83\x8F\xE5\xA4\xB4";  // camera
const std::string kCamera = "\xC9\xE3\xCF\xF1\xCD\xB7";
const std::string kNewItem = "\xD0\xC2\xC6\xB7";  // new product
const std::string kNewPhone = "\xCA\xD6\xBB\xFA\xD0\xC2\xC6\xB7";
// A word of the default lexicon's own: how it reads back as a GB2312 word.
const std::string kInventedUtf8 = "\xE6\x8A\x98\xE5\x8F\xA0\xE5\xB1\x8F\xE5\x93\x81";
const std::string kInvented = "\xD5\xDB\xB5\xFE\xC6\xC1\xC6\xB7";
const std::string kTraditionalUtf8 = "\xE4\xB8\x9F";  // no GB2312 form
const std::string kLibraryUtf8 = "\xE5\x9B\xBE\xE4\xB9\xA6\xE9\xA6\x86";
const std::string kLibrary = "\xCD\xBC\xCA\xE9\xB9\xDD";  // a long word of class 3

struct Lexicon {
  kelvo::CPDAT trie;
  kelvo::CWordList words;
  kelvo::CUnigram classes;
  explicit Lexicon(const std::string& dir) {
    EXPECT_TRUE(trie.Load((dir + "/Dict.pdat").c_str()).ok());
    EXPECT_TRUE(words.Load(std::fopen((dir + "/Dict.wordlist").c_str(), "rb")).ok());
    EXPECT_TRUE(classes.Load(std::fopen((dir + "/stop.ung").c_str(), "rb")).ok());
  }
  int32_t ClassOf(const std::string& word) const {
    const int32_t id = trie.Lookup(word.c_str());
    return id < 0 ? -1 : classes.GetClass(id);
  }
};

class DerivedLexiconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kelvo_test::LexiconPresent(kelvo_test::DefaultLexiconDir())) {
      GTEST_SKIP() << "no default lexicon";
    }
  }
  bool Derive(const std::string& own, const std::string& stop) {
    return DeriveLexicon(kelvo_test::DefaultLexiconDir(), own, stop, dir_.Join("cache"), &derived_,
                         &refused_, &error_);
  }

  kelvo_test::TempWorkdir dir_;
  std::string derived_, error_;
  std::vector<std::string> refused_;
};

TEST_F(DerivedLexiconTest, AddsOwnAndStopWordsKeepingTheBaseIds) {
  kelvo_test::WriteFile("own.txt", "# my words\n\n" + kInventedUtf8 + "\n" + kCameraUtf8 +
                                       " 10 n\n" + kTraditionalUtf8 + "\nvery long words\n" +
                                       std::string(4000, 'x') + "\n" + kInventedUtf8 + "\n" +
                                       kLibraryUtf8 + "\n");
  kelvo_test::WriteFile("stop.txt", kNewItem + "\n" + kInvented + "\n");  // GB2312 bytes
  ASSERT_TRUE(Derive("own.txt", "stop.txt")) << error_;
  const Lexicon base(kelvo_test::DefaultLexiconDir());
  const Lexicon derived(derived_);
  // The base's words keep their ids; the new ones follow in the order named.
  const int32_t n = base.words.wordCount();
  ASSERT_EQ(derived.words.wordCount(), n + 2);
  for (int32_t id : {0, 1, n / 2, n - 1}) {
    EXPECT_STREQ(derived.words.GetWord(id), base.words.GetWord(id)) << id;
    EXPECT_EQ(derived.trie.Lookup(base.words.GetWord(id)), id);
    EXPECT_EQ(derived.classes.GetClass(id), base.classes.GetClass(id)) << id;
  }
  EXPECT_EQ(derived.words.GetWord(n), kInvented);
  EXPECT_EQ(derived.words.GetWord(n + 1), kCamera);
  struct Case {
    const std::string& word;
    int32_t baseClass, derivedClass;
  } cases[] = {
      {kCamera, -1, kelvo::kOrdinaryWord},                      // a new own word
      {kLibrary, kelvo::kWeightlessEnd, kelvo::kOrdinaryWord},  // own word over the base class
      {kNewItem, kelvo::kOrdinaryWord, kelvo::kStopWord},       // stop word
      {kInvented, -1, kelvo::kStopWord},                        // in both lists: the stop list wins
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base.ClassOf(c.word), c.baseClass) << c.word;
    EXPECT_EQ(derived.ClassOf(c.word), c.derivedClass) << c.word;
  }

  const std::vector<std::string> expected = {
      kTraditionalUtf8 + " (own.txt:5): has no GB2312 form",
      "very long words (own.txt:6): holds blanks; a word is one token",
      std::string(4000, 'x') + " (own.txt:7): longer than 3071 bytes",
  };
  EXPECT_EQ(refused_, expected);
}

TEST_F(DerivedLexiconTest, CachesByContent) {
  kelvo_test::WriteFile("own.txt", kCameraUtf8 + "\n" + kTraditionalUtf8 + "\n");
  ASSERT_TRUE(Derive("own.txt", "")) << error_;
  const std::string first = derived_;
  const std::vector<std::string> firstRefused = refused_;
  EXPECT_EQ(firstRefused.size(), 1u);
  EXPECT_EQ(first.rfind(dir_.Join("cache/"), 0), 0u) << first;

  // Same content: the same folder and refusals, not built again.
  const std::filesystem::file_time_type built =
      std::filesystem::last_write_time(first + "/Dict.pdat");
  ASSERT_TRUE(Derive("own.txt", "")) << error_;
  EXPECT_EQ(derived_, first);
  EXPECT_EQ(refused_, firstRefused);
  EXPECT_EQ(std::filesystem::last_write_time(first + "/Dict.pdat"), built);

  // Other content, or the same words as stop words: another lexicon.
  kelvo_test::WriteFile("own.txt", kCameraUtf8 + "\n");
  ASSERT_TRUE(Derive("own.txt", "")) << error_;
  EXPECT_NE(derived_, first);
  EXPECT_TRUE(refused_.empty());
  const std::string second = derived_;
  ASSERT_TRUE(Derive("", "own.txt")) << error_;
  EXPECT_NE(derived_, second);
  EXPECT_EQ(Lexicon(derived_).ClassOf(kCamera), kelvo::kStopWord);

  // A cached folder missing a file is made again.
  std::filesystem::remove(second + "/Dict.wordlist");
  kelvo_test::WriteFile("own.txt", kCameraUtf8 + "\n");
  ASSERT_TRUE(Derive("own.txt", "")) << error_;
  EXPECT_EQ(derived_, second);
  EXPECT_EQ(Lexicon(derived_).ClassOf(kCamera), kelvo::kOrdinaryWord);

  // No file: the base itself.
  ASSERT_TRUE(Derive("", "")) << error_;
  EXPECT_EQ(derived_, kelvo_test::DefaultLexiconDir());
  // No half-built folder is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Join("cache"))) {
    EXPECT_EQ(entry.path().filename().string().rfind("lexicon-", 0), 0u) << entry.path();
  }
}

TEST_F(DerivedLexiconTest, ThreadsDerivingTheSameLexiconShareOneFolder) {
  kelvo_test::WriteFile("own.txt", kCameraUtf8 + "\n");
  const std::string base = kelvo_test::DefaultLexiconDir(), cache = dir_.Join("cache");
  constexpr int kThreads = 4;
  std::string folders[kThreads], errors[kThreads];
  bool ok[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::string> refused;
      ok[t] = DeriveLexicon(base, "own.txt", "", cache, &folders[t], &refused, &errors[t]);
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_TRUE(ok[t]) << errors[t];
    EXPECT_EQ(folders[t], folders[0]);
  }
  EXPECT_EQ(Lexicon(folders[0]).ClassOf(kCamera), kelvo::kOrdinaryWord);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(cache)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // the one lexicon, no building folder left
}

TEST_F(DerivedLexiconTest, FailuresSayWhy) {
  kelvo_test::WriteFile("own.txt", kCameraUtf8 + "\n");
  kelvo_test::WriteFile("blocker", "a file where the cache folder should be");
  struct Case {
    std::string base, own, cache, reason;
  } cases[] = {
      {dir_.Join("nothing"), "own.txt", "cache", "no lexicon in"},
      {kelvo_test::DefaultLexiconDir(), "missing.txt", "cache", "cannot read missing.txt"},
      {kelvo_test::DefaultLexiconDir(), "own.txt", "blocker/cache", "cannot make the cache folder"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(DeriveLexicon(c.base, c.own, "", c.cache, &derived_, &refused_, &error_));
    EXPECT_NE(error_.find(c.reason), std::string::npos) << error_;
    EXPECT_TRUE(derived_.empty());
  }
}

#ifdef KELVO_CLUSTER_TOOL
// The labels kelvocluster gives the phone items of the sample, in GB2312,
// without the documents' rows.
std::string Labels(const std::string& lexicon) {
  const std::string command = std::string(KELVO_CLUSTER_TOOL) + " --lexicon " + lexicon +
                              " --output-encoding gb2312 --format text phones 2>&1";
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
  EXPECT_EQ(pclose(pipe), 0) << output;
  // The label rows only: a document's row carries the start of its text.
  std::string labels;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(at, end - at);
    if (line.find("phones/") == std::string::npos) labels += line + "\n";
    at = end + 1;
  }
  return labels;
}

TEST_F(DerivedLexiconTest, OwnAndStopWordsChangeTheLabels) {
  std::filesystem::create_directory("phones");
  for (int i = 1; i <= 6; ++i) {
    const std::string name = "phone-0" + std::to_string(i) + ".txt";
    std::filesystem::copy_file(std::string(KELVO_SOURCE_DIR) + "/examples/sample/" + name,
                               "phones/" + name);
  }
  kelvo_test::WriteFile("own.txt", kCameraUtf8 + "\n");
  kelvo_test::WriteFile("stop.txt", kNewItem + "\n");
  const std::string before = Labels(kelvo_test::DefaultLexiconDir());
  EXPECT_EQ(before.find(kCamera), std::string::npos) << before;
  EXPECT_NE(before.find(kNewPhone), std::string::npos) << before;

  ASSERT_TRUE(Derive("own.txt", "")) << error_;
  EXPECT_NE(Labels(derived_).find(kCamera), std::string::npos);  // the own word names
  ASSERT_TRUE(Derive("", "stop.txt")) << error_;
  EXPECT_EQ(Labels(derived_).find(kNewItem), std::string::npos);  // the stop word never does
}
#endif

}  // namespace

#endif  // KELVO_LEXICON_RECIPE
