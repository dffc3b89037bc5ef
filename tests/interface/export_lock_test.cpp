// The exports one call at a time: a call made while another export runs on
// another thread is refused and changes nothing, and a child forked from a
// process whose library holds state is refused at the exports that act on
// it until it runs CLUS_Init itself, while the parent's session goes on.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "KelvoCluster.h"
#include "interface/ExportGuard.h"
#include "interface/InterfaceFixture.h"

namespace kelvo_test {
namespace {

constexpr const char* kBusy = "KelvoCluster is in use by another thread!";
constexpr const char* kNotInitialised = "KelvoCluster is not initialised!";

// GB2312 sentences of three topics; a document is a pseudo-random mix of
// one topic's, over 1000 bytes so that it is condensed on the workers.
// 足球队获胜 球迷欢呼 比赛结束 教练发言 / 股市行情 银行利率 市场波动 公司财报 /
// 新能源汽车 天气预报 学生考试 政府工作
std::string Document(unsigned seed) {
  static const char* const kTopics[3][4] = {
      {"\xD7\xE3\xC7\xF2\xB6\xD3\xBB\xF1\xCA\xA4", "\xC7\xF2\xC3\xD4\xBB\xB6\xBA\xF4",
       "\xB1\xC8\xC8\xFC\xBD\xE1\xCA\xF8", "\xBD\xCC\xC1\xB7\xB7\xA2\xD1\xD4"},
      {"\xB9\xC9\xCA\xD0\xD0\xD0\xC7\xE9", "\xD2\xF8\xD0\xD0\xC0\xFB\xC2\xCA",
       "\xCA\xD0\xB3\xA1\xB2\xA8\xB6\xAF", "\xB9\xAB\xCB\xBE\xB2\xC6\xB1\xA8"},
      {"\xD0\xC2\xC4\xDC\xD4\xB4\xC6\xFB\xB3\xB5", "\xCC\xEC\xC6\xF8\xD4\xA4\xB1\xA8",
       "\xD1\xA7\xC9\xFA\xBF\xBC\xCA\xD4", "\xD5\xFE\xB8\xAE\xB9\xA4\xD7\xF7"}};
  std::string text;
  unsigned x = seed * 2654435761u + 12345u;
  const unsigned topic = seed % 3;
  while (text.size() < 1500 + 40 * (seed % 50)) {
    x = x * 1103515245u + 12345u;
    const unsigned other = (x >> 16) % 7 == 0 ? (topic + 1) % 3 : topic;
    text += kTopics[other][(x >> 20) % 4];
    text += (x >> 24) % 3 == 0 ? "\xA1\xA3" : "\xA3\xAC";  // 。 or ，
  }
  return text;
}

bool AddSome() {
  bool added = true;
  for (unsigned k = 0; k < 40; ++k) {
    added &= CLUS_AddContent(Document(k).c_str(), ("d" + std::to_string(k)).c_str());
  }
  return added;
}

// Every export that acts on the library's state, as a call that reports
// whether it succeeded (the two without a result count as refused when
// they leave the given text as the last error).
std::string CallEach(const char* refusal) {
  std::string out;
  auto note = [&](const char* name, bool result) {
    out +=
        std::string(name) + " " + (result ? "true" : "false") + " " + CLUS_GetLastErrMsg() + "\n";
  };
  std::FILE* file = std::fopen("one.txt", "wb");
  if (file != nullptr) {
    std::fputs(Document(1).c_str(), file);
    std::fclose(file);
  }
  note("SetParameter", CLUS_SetParameter(10, 10));
  note("AddContent", CLUS_AddContent(Document(2).c_str(), "x"));
  note("AddFile", CLUS_AddFile("one.txt", "y"));
  note("GetLatestResult", CLUS_GetLatestResult("other.xml"));
  CLUS_CleanData();
  note("CleanData", std::string(CLUS_GetLastErrMsg()) != refusal);
  return out;
}

std::string Refused(const char* refusal) {
  std::string out;
  for (const char* name :
       {"SetParameter", "AddContent", "AddFile", "GetLatestResult", "CleanData"}) {
    out += std::string(name) + " false " + refusal + "\n";
  }
  return out;
}

class ExportLockTest : public InterfaceTest {};

TEST_F(ExportLockTest, CallWhileAnotherExportRunsIsRefused) {
  SetThreadCount("4");
  InitWithDefaultLexicon();
  ASSERT_TRUE(AddSome());
  // Another thread holds the exports' lock as a running export does, until
  // this thread has tried every export.
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool tried = false;
  std::thread other([&] {
    const kelvo::ExportCall call;
    std::unique_lock<std::mutex> lock(mutex);
    held = call.entered();
    changed.notify_all();
    changed.wait(lock, [&] { return tried; });
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return held; });
  }
  const std::string seen = CallEach(kBusy);
  CLUS_Exit();  // refused as well: the session is still there afterwards
  const std::string exit = CLUS_GetLastErrMsg();
  const bool init = CLUS_Init();
  {
    std::lock_guard<std::mutex> lock(mutex);
    tried = true;
  }
  changed.notify_all();
  other.join();
  EXPECT_EQ(seen, Refused(kBusy));
  EXPECT_EQ(exit, kBusy);
  EXPECT_FALSE(init);
  EXPECT_FALSE(std::ifstream("other.xml").good());
  // Nothing was lost or changed: the session's documents make its result.
  ASSERT_TRUE(CLUS_GetLatestResult("after.xml")) << CLUS_GetLastErrMsg();
  EXPECT_NE(ReadFile("after.xml").find("<clus id=\"0\">"), std::string::npos);
}

TEST_F(ExportLockTest, TwoThreadsCallingAtOnceNeverShareTheState) {
  // Each thread's calls either run alone or are refused as busy; under the
  // sanitizers any shared write would show. Which calls race is not
  // asserted, nor read while they do: the last-error text is the process's
  // one buffer, read here only once both threads are done.
  SetThreadCount("3");
  InitWithDefaultLexicon();
  auto calls = [](unsigned base) {
    for (unsigned k = 0; k < 60; ++k) {
      const std::string signature = "t" + std::to_string(base + k);
      CLUS_AddContent(Document(base + k).c_str(), signature.c_str());
      if (k % 20 == 19) CLUS_GetLatestResult(("r" + std::to_string(base) + ".xml").c_str());
    }
  };
  std::thread first(calls, 0u);
  std::thread second(calls, 1000u);
  first.join();
  second.join();
  const std::string last = CLUS_GetLastErrMsg();
  EXPECT_TRUE(last.empty() || last == kBusy) << last;
  ASSERT_TRUE(CLUS_GetLatestResult("final.xml")) << CLUS_GetLastErrMsg();
  EXPECT_NE(ReadFile("final.xml").find("<clus id=\"0\">"), std::string::npos);
}

#if !defined(_WIN32)
TEST_F(ExportLockTest, ForkedChildIsRefusedUntilItsOwnInit) {
  // What the child does with the parent's library, and what it must see.
  struct Case {
    const char* what;
    std::string (*child)();
    std::string expected;
  };
  const Case cases[] = {
      {"keeps using the parent's state",
       [] {
         std::string out = CallEach(kNotInitialised);
         CLUS_Exit();
         out += CallEach(kNotInitialised);  // still refused after its exit
         return out;
       },
       Refused(kNotInitialised) + Refused(kNotInitialised)},
      {"initialises in the parent's folder",
       [] {
         const bool init = CLUS_Init();
         return std::string(init ? "init" : "no init") + " " + CLUS_GetLastErrMsg() + "\n";
       },
       "no init the working directory is in use by another process!\n"},
      {"initialises in a folder of its own",
       [] {
         if (::mkdir("child", 0700) != 0 || ::chdir("child") != 0) return std::string("no folder");
         for (const char* name : {"Dict.pdat", "Dict.wordlist", "stop.ung"}) {
           if (::symlink(("../" + std::string(name)).c_str(), name) != 0) return std::string(name);
         }
         const bool clustered = CLUS_Init() && AddSome() && CLUS_GetLatestResult("child.xml");
         ::chdir("..");
         return std::string(clustered ? "clustered" : "failed") + "\n";
       },
       "clustered\n"},
  };
  SetThreadCount("4");
  InitWithDefaultLexicon();
  ASSERT_TRUE(AddSome());
  ASSERT_TRUE(CLUS_GetLatestResult("alone.xml"));
  const std::string alone = ReadFile("alone.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLUS_CleanData();
    ASSERT_TRUE(AddSome());  // texts pending on the workers as the process forks
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(30);  // a wait for a thread that is not there ends the child
      const std::string seen = c.child();
      std::FILE* report = std::fopen("seen.txt", "wb");
      if (report != nullptr) {
        std::fputs(seen.c_str(), report);
        std::fclose(report);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(ReadFile("seen.txt"), c.expected);
    // The parent's session is its own: the same documents make the same
    // clusters as in the session that never forked.
    ASSERT_TRUE(CLUS_GetLatestResult("parent.xml")) << CLUS_GetLastErrMsg();
    EXPECT_EQ(ReadFile("parent.xml"), alone);
  }
  EXPECT_EQ(ReadFile("child/child.xml"), alone);
}
#endif  // !defined(_WIN32)

}  // namespace
}  // namespace kelvo_test
