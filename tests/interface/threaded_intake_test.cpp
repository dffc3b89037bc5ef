// One session through the C interface with one thread and with several:
// every return value, last-error text, log entry and result file must be the
// same, whatever runs on the worker threads meanwhile.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KelvoCluster.h"
#include "interface/InterfaceFixture.h"
#include "support/TempWorkdir.h"

namespace kelvo_test {
namespace {

// GB2312 sentences of three topics; documents are pseudo-random mixes.
const char* const kTopics[3][4] = {
    {"\xD7\xE3\xC7\xF2\xB6\xD3\xBB\xF1\xCA\xA4", "\xC7\xF2\xC3\xD4\xBB\xB6\xBA\xF4",
     "\xB1\xC8\xC8\xFC\xBD\xE1\xCA\xF8", "\xBD\xCC\xC1\xB7\xB7\xA2\xD1\xD4"},
    {"\xB9\xC9\xCA\xD0\xD0\xD0\xC7\xE9", "\xD2\xF8\xD0\xD0\xC0\xFB\xC2\xCA",
     "\xCA\xD0\xB3\xA1\xB2\xA8\xB6\xAF", "\xB9\xAB\xCB\xBE\xB2\xC6\xB1\xA8"},
    {"\xD0\xC2\xC4\xDC\xD4\xB4\xC6\xFB\xB3\xB5", "\xCC\xEC\xC6\xF8\xD4\xA4\xB1\xA8",
     "\xD1\xA7\xC9\xFA\xBF\xBC\xCA\xD4", "\xD5\xFE\xB8\xAE\xB9\xA4\xD7\xF7"}};
// 足球队获胜 球迷欢呼 比赛结束 教练发言 / 股市行情 银行利率 市场波动 公司财报 /
// 新能源汽车 天气预报 学生考试 政府工作

std::string Document(unsigned seed, size_t length) {
  std::string text;
  unsigned x = seed * 2654435761u + 12345u;
  const int topic = static_cast<int>(seed % 3);
  while (text.size() < length) {
    x = x * 1103515245u + 12345u;
    const int other = static_cast<int>((x >> 16) % 7 == 0 ? (topic + 1) % 3 : topic);
    text += kTopics[other][(x >> 20) % 4];
    text += (x >> 24) % 3 == 0 ? "\xA1\xA3" : "\xA3\xAC";  // 。 or ，
  }
  return text;
}

class ThreadedIntakeTest : public InterfaceTest {
 protected:
  // What the caller sees of one call.
  void Note(std::string& out, const char* call, bool result) {
    out += std::string(call) + " -> " + (result ? "true" : "false") + " | " + CLUS_GetLastErrMsg() +
           " | " + LogText() + "\n";
  }
  std::string Session(const char* threads) {
    SetThreadCount(threads);
    InitWithDefaultLexicon();
    std::string out;
    const std::string huge(720001, 'a');
    for (int round = 0; round < 2; ++round) {
      for (unsigned k = 0; k < 90; ++k) {
        // Long texts (condensed), short ones, a signature used twice.
        const size_t length = k % 3 == 0 ? 200 : 1500 + 40 * (k % 50);
        const std::string text = Document(k + 1000u * static_cast<unsigned>(round), length);
        const std::string signature = k == 17 ? "d5" : "d" + std::to_string(k);
        Note(out, "add", CLUS_AddContent(text.c_str(), signature.c_str()));
        if (k == 30) Note(out, "null text", CLUS_AddContent(nullptr, "n"));
        if (k == 31) Note(out, "null signature", CLUS_AddContent(text.c_str(), nullptr));
        if (k == 32) Note(out, "too huge", CLUS_AddContent(huge.c_str(), "h"));
        if (k == 33) Note(out, "no file", CLUS_AddFile("missing.txt", "m"));
        if (k == 60) Note(out, "bad limits", CLUS_SetParameter(0, 5));
        if (k == 61) Note(out, "limits", CLUS_SetParameter(40, 6));
      }
      const std::string name = "r" + std::to_string(round) + ".xml";
      Note(out, "result", CLUS_GetLatestResult(name.c_str()));
      out += ReadFile(name);
      Note(out, "again", CLUS_GetLatestResult(name.c_str()));
      if (round == 0) {
        CLUS_CleanData();
        Note(out, "clean", true);
      }
    }
    Note(out, "add before exit", CLUS_AddContent(Document(7, 3000).c_str(), "last"));
    CLUS_Exit();
    Note(out, "exit", true);
    return out;
  }
};

TEST_F(ThreadedIntakeTest, SameSessionWithOneAndWithSeveralThreads) {
  const std::string one = Session("1");
  TearDown();
  SetUp();
  const std::string several = Session("4");
  EXPECT_NE(one.find("<clus id=\"0\">"), std::string::npos) << "the session made no cluster";
  EXPECT_EQ(one, several);
}

}  // namespace
}  // namespace kelvo_test
