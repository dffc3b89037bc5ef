// kelvocluster's command line as a user meets it: messages that name the
// program, the nearest option for a mistyped one, prefixes of long options
// taken when they name one option and refused with the candidates when
// they name several, and a hint at -r for a folder of folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "support/TempWorkdir.h"

namespace {

using kelvo_test::ChildResult;
using kelvo_test::RunChild;

const std::string kSample = std::string(KELVO_SOURCE_DIR) + "/examples/sample";

// The common options go in front, because after a "--" among the test's own arguments they would
// be taken as paths.
ChildResult Tool(std::vector<std::string> args) {
  args.insert(args.begin(), {"-q", "--lexicon", kelvo_test::DefaultLexiconDir()});
  return RunChild(KELVOCLUSTER_BIN, args);
}

TEST(CommandLine, MistakesAreNamedWithTheProgramAndTheNearestOption) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // what standard error starts with
  };
  // The expected text for --zzzzzzzz ends in a newline right after the option, which shows that no
  // suggestion follows when nothing is near. Others stop early, as --max does after "or", and
  // leave the rest of the message open.
  const Case cases[] = {
      {{"--frmat", "text", kSample},
       "kelvocluster: unknown option --frmat; did you mean --format?"},
      {{"--overveiw", kSample},
       "kelvocluster: unknown option --overveiw; did you mean --overview?"},
      {{"--zzzzzzzz", kSample}, "kelvocluster: unknown option --zzzzzzzz\n"},
      {{"--o", "x", kSample},
       "kelvocluster: --o is ambiguous: it may be --output, --output-encoding or --overview"},
      {{"--max", "3", kSample}, "kelvocluster: --max is ambiguous: it may be --max-clusters or"},
      {{"--format", "word", kSample}, "kelvocluster: --format: word not in"},
      {{"--topics", "0", "--overview", kSample}, "kelvocluster: --topics: "},
      {{}, "kelvocluster: PATH is required"},
  };
  for (const Case& c : cases) {
    const ChildResult r = Tool(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    // Searching backwards from position 0 can match only there, so 0 means that the output starts
    // with the message.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Run with --help"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(CommandLine, UnambiguousPrefixesOfLongOptionsAreTaken) {
  // The fully spelled run is the reference for the shortened ones.
  const ChildResult full = Tool({"--format", "text", "--max-clusters", "3", kSample});
  ASSERT_EQ(full.status, 0) << full.err;
  const std::vector<std::vector<std::string>> prefixed = {
      {"--form", "text", "--max-c", "3", kSample},
      {"--format=text", "--max-clu=3", kSample},
      {"--f", "text", "--max-clusters", "3", kSample},
  };
  for (const std::vector<std::string>& args : prefixed) {
    const ChildResult r = Tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // Equal output shows that each prefix reached the same option with the same value, and was not
    // merely accepted. --max-c is long enough to single out --max-clusters, where --max alone is
    // ambiguous.
    EXPECT_EQ(r.out, full.out);
  }
  // After "--" everything is a path, even what looks like an option.
  const ChildResult paths = Tool({"--format", "text", "--", "--form"});
  // Status 1 is that of a skipped input; an option mistake would give 2.
  EXPECT_EQ(paths.status, 1);
  EXPECT_NE(paths.err.find("skipped --form: "), std::string::npos) << paths.err;
}

TEST(CommandLine, AFolderOfFoldersSuggestsRecursive) {
  kelvo_test::TempWorkdir dir;
  std::filesystem::create_directories(dir.path() + "/corpus/inner");
  // The only text lies one level down, so corpus itself has no *.txt file and the first run finds
  // nothing to read.
  std::filesystem::copy_file(kSample + "/ev-01.txt", dir.path() + "/corpus/inner/a.txt");
  const ChildResult flat = Tool({dir.path() + "/corpus"});
  EXPECT_EQ(flat.status, 1);
  EXPECT_NE(flat.err.find("no *.txt files (it has subfolders: -r reads them too)"),
            std::string::npos)
      << flat.err;
  // The same folder succeeds once -r is given, so the hint in the first message leads to a working
  // command.
  const ChildResult deep = Tool({"-r", dir.path() + "/corpus"});
  EXPECT_EQ(deep.status, 0) << deep.err;
}

}  // namespace

namespace {

TEST(CommandLine, TextWithoutChineseIsCountedAndEndsAsSkippedInputsDo) {
  kelvo_test::TempWorkdir dir;
  // Works on a copy, so the two added files never reach the shared sample folder that other tests
  // read.
  std::filesystem::copy(kSample, dir.path() + "/mixed");
  kelvo_test::WriteFile(dir.path() + "/mixed/english.txt", "Nothing but English words here.\n");
  // Digits and punctuation alone count as no Chinese text too, which makes this the second of the
  // 2 documents in the message.
  kelvo_test::WriteFile(dir.path() + "/mixed/numbers.txt", "2024 12 19 3.14159\n");
  const ChildResult mixed = Tool({"--format", "json", dir.path() + "/mixed"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_NE(mixed.err.find("kelvocluster: 2 documents had nothing to cluster: no Chinese text\n"),
            std::string::npos)
      << mixed.err;
  // The sample without the added files ends with 0 and prints no message, so the status and the
  // message above come from those two files.
  const ChildResult sample = Tool({"--format", "json", kSample});
  EXPECT_EQ(sample.status, 0);
  EXPECT_EQ(sample.err, "");
}

}  // namespace
