// What the command line asks before a window opens: usage and version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StartArguments.h"

namespace {

TEST(StartArgumentsTest, HelpAndVersionAnswerAnythingElseStarts) {
  struct Case {
    std::vector<std::string> arguments;
    const char* printed;  // the start of the text, "" when the program starts
  } cases[] = {
      {{}, ""},
      {{"--help"}, "Usage: DemoKelvoCluster"},
      {{"-h"}, "Usage: DemoKelvoCluster"},
      {{"--lexicon", "lex", "--help"}, "Usage: DemoKelvoCluster"},
      {{"--version"}, "DemoKelvoCluster 1."},
      {{"--lexicon", "lex"}, ""},
      {{"--lexicon", "--help"}, ""},  // a folder named --help
      {{"--lexicon=lex"}, ""},
      {{"--helpful"}, ""},
  };
  for (const Case& c : cases) {
    const std::string text = TextToPrintInsteadOfStarting(c.arguments);
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    if (c.printed[0] == '\0') {
      EXPECT_EQ(text, "") << shown;
    } else {
      EXPECT_EQ(text.rfind(c.printed, 0), 0u) << shown << ": " << text;
    }
  }
  EXPECT_NE(TextToPrintInsteadOfStarting({"--help"}).find("--lexicon DIR"), std::string::npos);
}

}  // namespace
