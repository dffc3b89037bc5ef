// The lexicon builder program on small fixtures: numbering, classes and
// their precedence, encodings, the summary and its errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lexicon/CPDAT.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"
#include "support/TempWorkdir.h"

#ifdef KELVO_LEXICON_TOOL

namespace {

// Words as UTF-8 (the sources) and as GB2312 (the lexicon).
const std::string kJingjiUtf8 = "\xE7\xBB\x8F\xE6\xB5\x8E", kJingji = "\xBE\xAD\xBC\xC3";
const std::string kDeUtf8 = "\xE7\x9A\x84", kDe = "\xB5\xC4";
const std::string kZhijianUtf8 = "\xE4\xB9\x8B\xE9\x97\xB4", kZhijian = "\xD6\xAE\xBC\xE4";
const std::string kGongjinUtf8 = "\xE5\x85\xAC\xE6\x96\xA4", kGongjin = "\xB9\xAB\xBD\xEF";
const std::string kWomenUtf8 = "\xE6\x88\x91\xE4\xBB\xAC", kWomen = "\xCE\xD2\xC3\xC7";
const std::string kTraditionalUtf8 = "\xE4\xB8\x9F";  // no GB2312 form
const std::string kCommaUtf8 = "\xEF\xBC\x8C", kComma = "\xA3\xAC";
const std::string kMarxUtf8 =
    "\xE5\x8D\xA1\xE5\xB0\x94\xC2\xB7\xE9\xA9\xAC\xE5\x85\x8B\xE6\x80\x9D";
const std::string kMarx = "\xBF\xA8\xB6\xFB\xA1\xA4\xC2\xED\xBF\xCB\xCB\xBC";
const std::string kDashesUtf8 = "\xE2\x80\x94\xE2\x80\x94", kDashes = "\xA1\xAA\xA1\xAA";

struct ToolRun {
  int status;
  std::string output;
};

ToolRun RunTool(const std::string& arguments) {
  const std::string command = std::string(KELVO_LEXICON_TOOL) + " " + arguments + " 2>&1";
  ToolRun run{-1, ""};
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, n);
  run.status = pclose(pipe);
  return run;
}

class KelvoLexiconToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kelvo_test::WriteFile("dict.txt", kJingjiUtf8 + " 100 n\n" + kDeUtf8 + " 100 uj\n" +
                                          kZhijianUtf8 + " 10 f\n" + kGongjinUtf8 + " 5 q\n\n" +
                                          kWomenUtf8 + " 9 r\n" + kTraditionalUtf8 + " 3 n\n" +
                                          kJingjiUtf8 + " 5 v\n" + kMarxUtf8 + " 4 nr\n" +
                                          kDashesUtf8 + " 2 x\n");
    kelvo_test::WriteFile("stop.txt", "# a comment\n#\n  " + kDeUtf8 + "  \naccording to\n" +
                                          kCommaUtf8 + "\n" + kGongjinUtf8 + "\n");
    kelvo_test::WriteFile("boost.txt", kJingjiUtf8 + "\n" + kGongjinUtf8 + "\n");
  }
  // Loads the triple from the working directory.
  void Load() {
    ASSERT_TRUE(trie_.Load("Dict.pdat"));
    ASSERT_TRUE(words_.Load(std::fopen("Dict.wordlist", "rb")));
    ASSERT_TRUE(classes_.Load(std::fopen("stop.ung", "rb")));
  }
  int32_t ClassOf(const std::string& word) {
    const int32_t id = trie_.Lookup(word.c_str());
    EXPECT_GE(id, 0) << "missing word";
    return id < 0 ? -1 : classes_.GetClass(id);
  }

  kelvo_test::TempWorkdir dir_;
  kelvo::CPDAT trie_;
  kelvo::CWordList words_;
  kelvo::CUnigram classes_;
};

TEST_F(KelvoLexiconToolTest, BuildsConsistentTripleWithClasses) {
  const ToolRun run = RunTool("--words dict.txt --stop stop.txt --boost boost.txt --output .");
  ASSERT_EQ(run.status, 0) << run.output;
  Load();
  // Dictionary order first, then words only the lists name: ids 0..8.
  const std::vector<std::string> expected = {kJingji, kDe,     kZhijian, kGongjin, kWomen,
                                             kMarx,   kDashes, "#",      kComma};
  ASSERT_EQ(words_.wordCount(), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(classes_.wordCount(), words_.wordCount());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(words_.GetWord(static_cast<int32_t>(i)), expected[i]) << i;
    EXPECT_EQ(trie_.Lookup(expected[i].c_str()), static_cast<int32_t>(i)) << i;
  }
  EXPECT_EQ(ClassOf(kJingji), kelvo::kHeavyWord);       // boost list over the noun tag
  EXPECT_EQ(ClassOf(kDe), kelvo::kStopWord);            // stop list (and particle tag)
  EXPECT_EQ(ClassOf(kZhijian), kelvo::kWeightlessEnd);  // localizer tag
  EXPECT_EQ(ClassOf(kGongjin), kelvo::kStopWord);       // stop list over boost list and measure tag
  EXPECT_EQ(ClassOf(kWomen), kelvo::kStopWord);         // pronoun tag
  EXPECT_EQ(ClassOf(kMarx), kelvo::kOrdinaryWord);      // middle dot kept as the GB2312 one
  EXPECT_EQ(ClassOf(kDashes), kelvo::kStopWord);        // punctuation only
  EXPECT_EQ(ClassOf("#"), kelvo::kStopWord);            // "#" alone is a word of the list
  EXPECT_EQ(ClassOf(kComma), kelvo::kStopWord);

  EXPECT_NE(run.output.find("dropped, not GB2312:     1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("dropped, not one token:  1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("words kept:              9\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Completed!"), std::string::npos);  // builder lines suppressed
}

TEST_F(KelvoLexiconToolTest, PartOfSpeechTableCanBeSwitchedOff) {
  const ToolRun run = RunTool("-w dict.txt --no-part-of-speech --weak-end boost.txt --verbose");
  ASSERT_EQ(run.status, 0) << run.output;
  Load();
  EXPECT_EQ(ClassOf(kZhijian), kelvo::kOrdinaryWord);
  EXPECT_EQ(ClassOf(kWomen), kelvo::kOrdinaryWord);
  EXPECT_EQ(ClassOf(kDashes), kelvo::kStopWord);  // punctuation does not depend on tags
  EXPECT_EQ(ClassOf(kJingji), kelvo::kWeightlessEnd);
  EXPECT_NE(run.output.find("1\t" + kJingji + " Completed!\n"), std::string::npos);
}

TEST_F(KelvoLexiconToolTest, IdfTableLeavesOutRareWordsAndStopsGeneralOnes) {
  const std::string zuqiu = "\xD7\xE3\xC7\xF2", tushuguan = "\xCD\xBC\xCA\xE9\xB9\xDD";
  const std::string tushuguanxue = tushuguan + "\xD1\xA7";
  const std::string beijingDaxue = "\xB1\xB1\xBE\xA9\xB4\xF3\xD1\xA7";
  const std::string zuqiuUtf8 = "\xE8\xB6\xB3\xE7\x90\x83";
  const std::string tushuguanUtf8 = "\xE5\x9B\xBE\xE4\xB9\xA6\xE9\xA6\x86";
  const std::string tushuguanxueUtf8 = tushuguanUtf8 + "\xE5\xAD\xA6";
  const std::string beijingDaxueUtf8 = "\xE5\x8C\x97\xE4\xBA\xAC\xE5\xA4\xA7\xE5\xAD\xA6";
  const std::string baifen = "\xB0\xD9\xB7\xD6", baifenUtf8 = "\xE7\x99\xBE\xE5\x88\x86";
  kelvo_test::WriteFile("idf-dict.txt", kJingjiUtf8 + " 9 n\n" + kWomenUtf8 + " 9 r\n" +
                                            kGongjinUtf8 + " 9 q\n" + zuqiuUtf8 + " 9 n\n" +
                                            tushuguanUtf8 + " 9 n\n" + tushuguanxueUtf8 + " 9 n\n" +
                                            beijingDaxueUtf8 + " 9 nt\nAT&T 3 nz\n" + kDashesUtf8 +
                                            " 2 x\n" + baifenUtf8 + " 2 m\n");
  // Median of the twelve good values: 11. The line of beijing daxue is no entry.
  kelvo_test::WriteFile("idf.txt", kJingjiUtf8 + " 3.0\n" + kWomenUtf8 + " 4\n" + kGongjinUtf8 +
                                       " 7.5\n" + zuqiuUtf8 + " 8.2\n" + tushuguanUtf8 +
                                       " 7.6\n\n" + tushuguanxueUtf8 + " 10.1\n" +
                                       beijingDaxueUtf8 +
                                       " many\n\xE7\x94\xB2 11\n"
                                       "\xE4\xB9\x99 12\n\xE4\xB8\x99 13\n\xE4\xB8\x81 14\n"
                                       "\xE6\x88\x8A 15\n" +
                                       baifenUtf8 + " 16\n");
  const ToolRun run = RunTool("-w idf-dict.txt --idf idf.txt");
  ASSERT_EQ(run.status, 0) << run.output;
  Load();
  EXPECT_EQ(words_.wordCount(), 8);
  EXPECT_EQ(ClassOf(kJingji), kelvo::kStopWord);             // idf below 5
  EXPECT_EQ(ClassOf(kWomen), kelvo::kStopWord);              // pronoun tag
  EXPECT_EQ(ClassOf(kGongjin), kelvo::kNeverStartsFeature);  // measure word
  EXPECT_EQ(ClassOf(zuqiu), kelvo::kOrdinaryWord);
  EXPECT_EQ(ClassOf(tushuguan), kelvo::kWeightlessEnd);  // three characters, idf below 10
  EXPECT_EQ(ClassOf("AT&T"), kelvo::kOrdinaryWord);  // not in the table (median 11), Latin: kept
  EXPECT_EQ(ClassOf(baifen), kelvo::kNeverStartsFeature);  // rare, but a numeral is kept whole
  EXPECT_EQ(ClassOf(kDashes), kelvo::kStopWord);           // punctuation is kept
  EXPECT_LT(trie_.Lookup(tushuguanxue.c_str()), 0);        // idf 10.1: left out
  EXPECT_LT(trie_.Lookup(beijingDaxue.c_str()), 0);        // the median: left out
  EXPECT_NE(run.output.find("idf entries read:        12 (median 11.00, 1 lines skipped)\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("left out, rare by idf:   2\n"), std::string::npos) << run.output;

  // A list keeps a rare word, and its class wins.
  kelvo_test::WriteFile("keep.txt", tushuguanxueUtf8 + "\n");
  ASSERT_EQ(RunTool("-w idf-dict.txt --idf idf.txt --not-alone keep.txt").status, 0);
  Load();
  EXPECT_EQ(ClassOf(tushuguanxue), kelvo::kNeverStartsFeature);

  // The user's own word source (every --words after the first) is kept
  // whole, rare or unknown to the table, and no idf rule sets its class;
  // its '#' lines are comments. A tag still counts.
  const std::string zhediepingUtf8 = "\xE6\x8A\x98\xE5\x8F\xA0\xE5\xB1\x8F";  // 折叠屏
  const std::string zhedieping = "\xD5\xDB\xB5\xFE\xC6\xC1";
  kelvo_test::WriteFile("own.txt", "# my words\n#\n" + tushuguanxueUtf8 + "\n" + beijingDaxueUtf8 +
                                       " 3 nt\n" + kJingjiUtf8 + "\n" + zhediepingUtf8 + "\n" +
                                       kWomenUtf8 + "\n  # indented comment\n");
  const ToolRun own = RunTool("-w idf-dict.txt -w own.txt --idf idf.txt");
  ASSERT_EQ(own.status, 0) << own.output;
  Load();
  EXPECT_EQ(ClassOf(tushuguanxue), kelvo::kOrdinaryWord);  // idf 10.1, three characters
  EXPECT_EQ(ClassOf(beijingDaxue), kelvo::kOrdinaryWord);  // not in the table
  EXPECT_EQ(ClassOf(zhedieping), kelvo::kOrdinaryWord);    // a new word
  EXPECT_EQ(ClassOf(kJingji), kelvo::kOrdinaryWord);       // idf 3 would make it a stop word
  EXPECT_EQ(ClassOf(kWomen), kelvo::kStopWord);            // the base dictionary's pronoun tag
  EXPECT_LT(trie_.Lookup("#"), 0);
  EXPECT_NE(own.output.find("left out, rare by idf:   0\n"), std::string::npos) << own.output;
}

TEST_F(KelvoLexiconToolTest, ReadsGb2312Sources) {
  kelvo_test::WriteFile("gb.txt", kJingji + " 3 n\n" + kDe + "\n\xB0\n");  // last: invalid
  kelvo_test::WriteFile("gb-list.txt", kJingji + "\n\xF8\xA1\n");          // last: no GB2312 row F8
  const ToolRun run = RunTool("-w gb.txt --encoding GB2312 --not-alone gb-list.txt");
  ASSERT_EQ(run.status, 0) << run.output;
  Load();
  EXPECT_EQ(words_.wordCount(), 2);
  EXPECT_EQ(ClassOf(kJingji), kelvo::kNeverStartsFeature);
  EXPECT_NE(run.output.find("dropped, not GB2312:     2\n"), std::string::npos) << run.output;
}

TEST_F(KelvoLexiconToolTest, ClearErrors) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  kelvo_test::WriteFile("empty.txt", "\n\n");
  for (const Case& c :
       {Case{"--words missing.txt", "missing.txt"}, Case{"", "--words is required"},
        Case{"-w empty.txt", "no usable word"},
        Case{"-w dict.txt -e NO-SUCH-ENCODING", "NO-SUCH-ENCODING"},
        Case{"-w dict.txt --idf empty.txt", "holds no \"word value\" entry"},
        Case{"-w dict.txt --idf missing.txt", "missing.txt"},
        Case{"-w dict.txt -o dict.txt/sub", "cannot make the folder dict.txt/sub"}}) {
    const ToolRun run = RunTool(c.arguments);
    EXPECT_NE(run.status, 0) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
  }
  EXPECT_FALSE(kelvo_test::FileExists("Dict.pdat"));
  const ToolRun help = RunTool("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--boost"), std::string::npos);
  EXPECT_NE(help.output.find("Exit status: 0 built, 1 "), std::string::npos);

  // Usage errors end with status 2, failures with 1; --version answers.
  for (const Case& c : {Case{"", "2"}, Case{"-w missing.txt", "2"}, Case{"--no-such-option", "2"},
                        Case{"-w empty.txt", "1"}, Case{"--version", "0"}}) {
    const ToolRun run = RunTool(c.arguments);
    ASSERT_TRUE(WIFEXITED(run.status)) << c.arguments;
    EXPECT_EQ(WEXITSTATUS(run.status), std::stoi(c.message)) << c.arguments << ": " << run.output;
  }
  EXPECT_EQ(RunTool("--version").output, "kelvo-lexicon 1.0.0\n");
}

TEST_F(KelvoLexiconToolTest, OutputFolderIsMadeWhenMissing) {
  const ToolRun run = RunTool("-w dict.txt -o made/deeper");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* name : {"Dict.pdat", "Dict.wordlist", "stop.ung"}) {
    EXPECT_TRUE(kelvo_test::FileExists(std::string("made/deeper/") + name)) << name;
  }
}

TEST_F(KelvoLexiconToolTest, NamesWhatItLeftOutAndWhatTheDefaultRecipeHasMore) {
  kelvo_test::WriteFile("my.txt", kJingjiUtf8 + "\n" + kTraditionalUtf8 + "x\n");
  const std::string friso = std::string(" --stop ") + KELVO_RECIPE_STOPWORDS;
  const std::string genre = std::string(" --stop ") + KELVO_RECIPE_GENRE;
  struct Case {
    std::string arguments;
    bool idfWarning, frisoWarning, genreWarning;
  } cases[] = {
      {"-w dict.txt -w my.txt", true, true, true},
      {"-w dict.txt -w my.txt --stop stop.txt", true, true, true},
      {"-w dict.txt -w my.txt" + friso, true, false, true},
      {"-w dict.txt -w my.txt --idf dict.txt" + genre + friso, false, false, false},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.arguments);
    ASSERT_EQ(run.status, 0) << run.output;
    // Each dropped word by name, where it was read and why.
    EXPECT_NE(run.output.find("left out " + kTraditionalUtf8 + " (dict.txt:7): has no GB2312 form"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("left out " + kTraditionalUtf8 + "x (my.txt:2): has no GB2312 form"),
              std::string::npos)
        << run.output;
    const struct {
      bool expected;
      std::string text;
    } warnings[] = {
        {c.idfWarning, "built without --idf (the default recipe's is " +
                           std::string(KELVO_RECIPE_IDF) + "): the base dictionary was not "},
        {c.frisoWarning, "recipe's stop list " + std::string(KELVO_RECIPE_STOPWORDS)},
        {c.genreWarning, "recipe's stop list " + std::string(KELVO_RECIPE_GENRE)},
        {c.idfWarning || c.frisoWarning || c.genreWarning, "--default-recipe builds from all"},
    };
    for (const auto& w : warnings) {
      EXPECT_EQ(run.output.find(w.text) != std::string::npos, w.expected)
          << c.arguments << ": " << w.text << "\n"
          << run.output;
    }
  }
}

TEST_F(KelvoLexiconToolTest, DefaultRecipeTakesEveryWordsFileAsOwnWords) {
  // Jieba's idf calls this word general (class 1 in the default lexicon); as
  // an own word it is ordinary.
  kelvo_test::WriteFile("my.txt", kJingjiUtf8 + "\n");
  const ToolRun run = RunTool("--default-recipe --words my.txt");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
  Load();
  EXPECT_EQ(ClassOf(kJingji), kelvo::kOrdinaryWord);
  EXPECT_EQ(ClassOf(kDe), kelvo::kStopWord);
  kelvo::CPDAT defaultTrie;
  kelvo::CUnigram defaultClasses;
  const std::string dir = kelvo_test::DefaultLexiconDir();
  ASSERT_TRUE(defaultTrie.Load((dir + "/Dict.pdat").c_str()).ok());
  ASSERT_TRUE(defaultClasses.Load(std::fopen((dir + "/stop.ung").c_str(), "rb")).ok());
  EXPECT_EQ(defaultClasses.GetClass(defaultTrie.Lookup(kJingji.c_str())), kelvo::kStopWord);
}

TEST_F(KelvoLexiconToolTest, DerivesFromABuiltLexicon) {
  ASSERT_EQ(RunTool("-w dict.txt --stop stop.txt -o base").status, 0);
  kelvo_test::WriteFile("own.txt", kWomenUtf8 + "\n" + kTraditionalUtf8 + "\nnew\n");
  const ToolRun run = RunTool("--base base --user-words own.txt --cache cache -o . 2>/dev/null");
  ASSERT_EQ(run.status, 0) << run.output;
  Load();
  EXPECT_EQ(ClassOf(kWomen), kelvo::kOrdinaryWord);  // the pronoun is an own word now
  EXPECT_EQ(ClassOf(kDe), kelvo::kStopWord);         // the base's classes stay
  EXPECT_EQ(ClassOf("new"), kelvo::kOrdinaryWord);
  // Without --output the cached folder is printed; the refused word is named.
  const ToolRun cached = RunTool("--base base --user-words own.txt --cache cache");
  EXPECT_EQ(cached.status, 0);
  EXPECT_NE(cached.output.find("left out " + kTraditionalUtf8 + " (own.txt:2)"), std::string::npos)
      << cached.output;
  EXPECT_NE(cached.output.find("cache/lexicon-"), std::string::npos) << cached.output;
  for (const char* arguments : {"--base base", "--base base --user-words own.txt -w dict.txt",
                                "--user-words own.txt -w dict.txt"}) {
    const ToolRun refused = RunTool(arguments);
    ASSERT_TRUE(WIFEXITED(refused.status));
    EXPECT_EQ(WEXITSTATUS(refused.status), 2) << arguments << ": " << refused.output;
  }
}

}  // namespace

#endif  // KELVO_LEXICON_TOOL
