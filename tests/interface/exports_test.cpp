// The exports' checks, messages and the two channels they reach: the
// last-error text and the one-entry log file.
#include <string>

#include "InterfaceFixture.h"
#include "interface/LogMessage.h"

namespace kelvo_test {
namespace {

using ExportsTest = InterfaceTest;

// Whether a log entry starts with "[YYYY-MM-DD hh:mm:ss] ".
bool HasTimePrefix(const std::string& log) {
  // Each 0 stands for some digit and every other character for itself. Only the form is checked,
  // so a month of 99 would pass.
  const std::string shape = "[0000-00-00 00:00:00] ";
  // Keeps log[i] below in range. An entry of exactly 22 characters, a prefix with no message,
  // still passes.
  if (log.size() < shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool digit = log[i] >= '0' && log[i] <= '9';
    if (shape[i] == '0' ? !digit : log[i] != shape[i]) return false;
  }
  return true;
}

// The log file and the last-error text are both filled beforehand, so the test shows that a failed
// init replaces the one and empties the other.
TEST_F(ExportsTest, FailedInitLeavesLastErrorEmptyAndLogsTheEngineMessage) {
  WriteFile("KelvoCluster.log", "old");
  kelvo::ReportFailure("earlier failure");
  EXPECT_FALSE(CLUS_Init());
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "");
  EXPECT_EQ(LogText(), "Dict.pdat init failed!");
}

TEST_F(ExportsTest, LogIsOneEntryWithLocalTimePrefixAndNoLineEnd) {
  InitWithDefaultLexicon();
  const std::string log = ReadFile("KelvoCluster.log");
  EXPECT_TRUE(HasTimePrefix(log)) << log;
  // The prefix is 22 characters long. The exact match on the rest also rules out a line end or a
  // second entry.
  EXPECT_EQ(log.substr(22), "KelvoCluster init success!");
  EXPECT_FALSE(CLUS_SetParameter(0, 1));
  EXPECT_EQ(LogText(), "parameter nMaxClus is not big than zero!");
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "parameter nMaxClus is not big than zero!");
  CLUS_Exit();
  EXPECT_EQ(LogText(), "KelvoCluster exit!");
}

// The rows share one state and depend on their order. Row four raises the engine's cluster limit
// to 3000. Row five then lowers the global limit to 10 while the engine stays at 3000, and row six
// lifts the engine's document limit from 2000 to 2500.
TEST_F(ExportsTest, SetParameterChecksBothLimitsAndOnlyRaisesTheEngineLimits) {
  kelvo::GlobalState& g = kelvo::Globals();
  struct Case {
    int clus, doc;
    bool ok;
    const char* error;
    int wantClus, wantDoc, wantEngineClus, wantEngineDoc;
  } cases[] = {
      {0, 5, false, "parameter nMaxClus is not big than zero!", 2000, 2000, 2000, 2000},
      {-3, 0, false, "parameter nMaxClus is not big than zero!", 2000, 2000, 2000, 2000},
      {5, 0, false, "parameter nMaxDoc is not big than zero!", 2000, 2000, 2000, 2000},
      {3000, 10, true, "", 3000, 10, 3000, 2000},
      {10, 10, true, "", 10, 10, 3000, 2000},
      {7, 2500, true, "", 7, 2500, 3000, 2500},
  };
  for (const Case& c : cases) {
    // Cleared by hand so that the empty text wanted from a successful row does not depend on the
    // message the refused row before it left.
    g.szLastErrMsg[0] = '\0';
    EXPECT_EQ(CLUS_SetParameter(c.clus, c.doc), c.ok) << c.clus << "," << c.doc;
    EXPECT_STREQ(CLUS_GetLastErrMsg(), c.error);
    EXPECT_EQ(g.nMaxClus, c.wantClus);
    EXPECT_EQ(g.nMaxDoc, c.wantDoc);
    EXPECT_EQ(g.mainEngine.maxClus(), c.wantEngineClus);
    EXPECT_EQ(g.mainEngine.maxDoc(), c.wantEngineDoc);
    // Only the main engine follows the setting; the scratch engine stays at 2000 in every row.
    EXPECT_EQ(g.scratchEngine.maxClus(), 2000);
  }
}

TEST_F(ExportsTest, AddFileFailures) {
  InitWithDefaultLexicon();
  const std::string initLog = ReadFile("KelvoCluster.log");
  EXPECT_FALSE(CLUS_AddFile(nullptr, "sig"));
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "");
  // A null file name is refused silently: neither channel changes, so the return value is the
  // caller's only sign.
  EXPECT_EQ(ReadFile("KelvoCluster.log"), initLog);

  EXPECT_FALSE(CLUS_AddFile("a.txt", "a.txt"));
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "file a.txt open failed!");
  EXPECT_EQ(LogText(), "file a.txt open failed!");

  // A later success is not logged and leaves the last-error text alone.
  EXPECT_TRUE(CLUS_AddContent("\xD6\xD0\xCE\xC4", "ok"));
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "file a.txt open failed!");
  EXPECT_EQ(LogText(), "file a.txt open failed!");

  // A folder opens for reading on some systems but cannot be read whole.
  EXPECT_FALSE(CLUS_AddFile(".", "dir"));
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "file . open failed!");
}

TEST_F(ExportsTest, VeryLongFileNameIsCutToTheBuffer) {
  InitWithDefaultLexicon();
  const std::string name(20000, 'x');
  EXPECT_FALSE(CLUS_AddFile(name.c_str(), "sig"));
  const std::string error = CLUS_GetLastErrMsg();
  // The whole message would take 5 + 20000 + 13 = 20018 characters. It is cut to 9999, which with
  // the terminator makes 10000 bytes, so the closing words are lost.
  EXPECT_EQ(error.size(), 9999u);
  EXPECT_EQ(error.substr(0, 10), "file xxxxx");
  EXPECT_EQ(LogText(), error);
}

TEST_F(ExportsTest, AddContentChecksAndEngineRefusals) {
  InitWithDefaultLexicon();
  EXPECT_FALSE(CLUS_AddContent(nullptr, "s"));
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "sText is null!");
  EXPECT_EQ(LogText(), "sText is null!");

  // An engine refusal reaches the log only.
  EXPECT_FALSE(CLUS_AddContent("short text", nullptr));
  // Still the message of the null text above, so after a refusal by the engine this text can
  // describe an older failure.
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "sText is null!");
  EXPECT_EQ(LogText(), "signature is null!");
}

TEST_F(ExportsTest, LengthBoundaries) {
  InitWithDefaultLexicon();
  kelvo::CParserCore& main = kelvo::Globals().mainEngine;
  struct Case {
    size_t length;
    bool ok;
    bool condensed;
  } cases[] = {
      {999, true, false}, {1000, true, true}, {720000, true, true}, {720001, false, false}};
  for (const Case& c : cases) {
    // Latin words separated by spaces: each is one token when not condensed.
    std::string text;
    while (text.size() < c.length) text += "ab ";
    // The loop overshoots unless the length is a multiple of three: for 1000 it stops at 1002, and
    // the cut leaves 333 words and a lone "a".
    text.resize(c.length);
    const int before = main.tokenCount();
    EXPECT_EQ(CLUS_AddContent(text.c_str(), "doc"), c.ok) << c.length;
    // A text may still be in work when the call returns, so the tokens are counted only after
    // this.
    Settle();
    const int added = main.tokenCount() - before;
    if (!c.ok) {
      EXPECT_EQ(added, 0);
      EXPECT_STREQ(CLUS_GetLastErrMsg(), "the content of doc is too huge!");
    } else if (c.condensed) {
      // No feature of a text without dictionary words: an empty condensed text.
      EXPECT_EQ(added, 0) << c.length;
    } else {
      // 999 bytes hold 333 words of "ab ", hence a bound a little below that.
      EXPECT_GT(added, 300) << c.length;
    }
  }
}

TEST_F(ExportsTest, EmptyFileAddsAnEmptyDocument) {
  InitWithDefaultLexicon();
  WriteFile("empty.txt", "");
  const size_t before = kelvo::Globals().mainEngine.documents().size();
  EXPECT_TRUE(CLUS_AddFile("empty.txt", "empty.txt"));
  Settle();
  // The document counts although it has no text.
  EXPECT_EQ(kelvo::Globals().mainEngine.documents().size(), before + 1);
}

TEST_F(ExportsTest, CallsWithoutInitFailCleanly) {
  EXPECT_FALSE(CLUS_AddContent("text", "sig"));
  EXPECT_FALSE(CLUS_AddFile("missing.txt", "sig"));
  EXPECT_FALSE(CLUS_GetLatestResult("out.xml"));
  EXPECT_FALSE(FileExists("out.xml"));
  CLUS_CleanData();
  CLUS_Exit();
  // A second exit in a row must be harmless too.
  CLUS_Exit();
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "KelvoCluster is not initialised!");
  // After a full cycle the library refuses again.
  InitWithDefaultLexicon();
  CLUS_Exit();
  EXPECT_FALSE(CLUS_AddContent("text", "sig"));
}

TEST_F(ExportsTest, CleanDataKeepsLimitsAndLastError) {
  InitWithDefaultLexicon();
  ASSERT_TRUE(CLUS_SetParameter(2500, 7));
  EXPECT_FALSE(CLUS_AddFile("missing.txt", "m"));
  CLUS_CleanData();
  EXPECT_EQ(LogText(), "KelvoCluster data reset!");
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "file missing.txt open failed!");
  // 2500 lies above the initial 2000, so a reset to the default would show here.
  EXPECT_EQ(kelvo::Globals().mainEngine.maxClus(), 2500);
  EXPECT_TRUE(kelvo::Globals().mainEngine.clusters().empty());
}

TEST(StringHelpers, ChangeAsciiLettersOnly) {
  char text[] = "Ab\xD6\xD0Z\xC1\xAAz9";
  EXPECT_STREQ(strupr(text), "AB\xD6\xD0Z\xC1\xAAZ9");
  // Both functions change the buffer in place, so this call starts from the upper-case text. The
  // bytes above 0x7F, halves of two-byte characters, must come through both calls unchanged.
  EXPECT_STREQ(strlwr(text), "ab\xD6\xD0z\xC1\xAAz9");
  EXPECT_EQ(strupr(nullptr), nullptr);
  EXPECT_EQ(strlwr(nullptr), nullptr);
}

}  // namespace
}  // namespace kelvo_test
