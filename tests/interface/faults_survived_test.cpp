// Faults from outside that the library survives without losing or
// corrupting a result while reporting success: a full disk under the block
// files, a second process in the same folder, memory running out, a kill
// while the result is written. Each fault is made for real (a tmpfs, a file
// size limit, RLIMIT_AS, SIGKILL) in this process or a forked child.
#include <gtest/gtest.h>

// fork, rlimits, mount and signals: POSIX only.
#if !defined(_WIN32)

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "InterfaceFixture.h"
#include "base/LibraryOutput.h"
#include "lexicon/CWordList.h"
#include "support/CapturedOutput.h"
#include "support/Sanitizers.h"

namespace kelvo_test {
namespace {

namespace fs = std::filesystem;

// Documents made of words of the default lexicon: `count` texts of 120
// words, cut below the 1000 bytes from which texts are condensed, each on
// one of 40 topics (a topic's own 12 words recur in its texts, among words
// drawn from the whole list), so that they cluster.
std::vector<std::string> MakeDocuments(int count) {
  kelvo::CWordList words;
  std::FILE* file = std::fopen((DefaultLexiconDir() + "/Dict.wordlist").c_str(), "rb");
  if (file == nullptr || !words.Load(file) || words.wordCount() < 1000) return {};
  uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  };
  const int32_t n = words.wordCount();
  auto word = [&](int32_t id) { return std::string(words.GetWord(id), words.GetLength(id)); };
  std::vector<std::string> documents;
  for (int d = 0; d < count; ++d) {
    const int topic = d % 40;
    std::string text;
    for (int k = 0; k < 120; ++k) {
      const int32_t id = (k % 3 == 0)
                             ? (topic * 7919 + static_cast<int32_t>(next() % 12) * 104729) % n
                             : static_cast<int32_t>(next() % static_cast<uint32_t>(n));
      text += word(id);
      if (k % 20 == 19) text += "\xa1\xa3";  // a full stop
      if (text.size() > 900) break;
    }
    documents.push_back(text);
  }
  return documents;
}

// Adds every document (signed by its number) and writes the result.
bool ClusterAll(const std::vector<std::string>& documents, const std::string& result) {
  for (size_t d = 0; d < documents.size(); ++d) {
    if (!CLUS_AddContent(documents[d].c_str(), std::to_string(d).c_str())) return false;
  }
  return CLUS_GetLatestResult(result.c_str());
}

// Runs `child` in a forked process and gives its exit status (-signal when
// a signal ended it, kEscaped when an exception reached the child's top).
// gtest assertions in the child do not reach the parent: the child reports
// through its status.
constexpr int kEscaped = 30;
int InChild(const std::function<int()>& child) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = kEscaped;
    try {
      code = child();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The documents every test here uses: some two million tokens, so the main
// engine's index saves block files.
const std::vector<std::string>& Documents() {
  static const std::vector<std::string> documents = MakeDocuments(20000);
  return documents;
}

using FaultsSurvived = InterfaceTest;

// The result of a run whose block files cannot be written equals the result
// of the same run on an ordinary folder: the blocks stay in memory. The
// folder is a 4 MB tmpfs (where none can be mounted, a file size limit
// instead), then a tmpfs made read-only once the lexicon links are in it.
TEST_F(FaultsSurvived, UnwritableBlockFilesLoseNothing) {
  if (Documents().empty()) GTEST_SKIP() << "no default lexicon";
  InitWithDefaultLexicon();
  CapturedOutput output;
  ASSERT_TRUE(ClusterAll(Documents(), "ordinary.xml")) << CLUS_GetLastErrMsg();
  EXPECT_NE(output.Take().find("Save block block.idx1"), std::string::npos);
  CLUS_Exit();
  const std::string ordinary = ReadFile("ordinary.xml");

  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "full");
    const std::string folder = workdir_->path() + (readOnly ? "/read-only" : "/small");
    fs::create_directory(folder);
    const bool mounted =
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, readOnly ? "size=64m" : "size=4m") == 0;
    struct Unmount {
      const std::string& folder;
      bool mounted;
      ~Unmount() {
        std::error_code error;
        fs::current_path(fs::path(folder).parent_path(), error);
        if (mounted) ::umount(folder.c_str());
      }
    } unmount{folder, mounted};
    if (!mounted && readOnly) continue;  // root writes to any folder it does not mount
    fs::current_path(folder);
    for (const char* name : {"Dict.pdat", "Dict.wordlist", "stop.ung"}) {
      fs::create_symlink(fs::path(DefaultLexiconDir()) / name, name);
    }
    if (readOnly) {
      ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64m"), 0);
    }
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    if (!mounted) {
      rlimit lowered = saved;
      lowered.rlim_cur = 1 << 20;
      ::signal(SIGXFSZ, SIG_IGN);
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    ASSERT_TRUE(CLUS_Init());
    output.Take();
    for (size_t d = 0; d < Documents().size(); ++d) {
      ASSERT_TRUE(CLUS_AddContent(Documents()[d].c_str(), std::to_string(d).c_str()));
    }
    if (!mounted) {
      ::setrlimit(RLIMIT_FSIZE, &saved);
      ::signal(SIGXFSZ, SIG_DFL);
    }
    const bool written = CLUS_GetLatestResult((workdir_->path() + "/unwritable.xml").c_str());
    const std::string events = output.Take();
    CLUS_Exit();
    ASSERT_TRUE(written) << CLUS_GetLastErrMsg();
    EXPECT_NE(events.find("Error Write block.idx0"), std::string::npos) << events;
    EXPECT_EQ(ReadFile(workdir_->path() + "/unwritable.xml"), ordinary);
  }
}

// A second live process in the working directory is refused at CLUS_Init,
// with a clear error, and may start once the first one has exited.
TEST_F(FaultsSurvived, SecondProcessInTheFolderIsRefused) {
  InitWithDefaultLexicon();
  const std::string refused = "the working directory is in use by another process!";
  auto tryInit = [&refused] {
    if (CLUS_Init()) return 1;
    return std::string(CLUS_GetLastErrMsg()) == refused ? 0 : 2;
  };
  EXPECT_EQ(InChild(tryInit), 0);
  // The forked child also inherited this process's state; it is refused all
  // the same, and its refusal leaves this process's lock in place.
  EXPECT_EQ(InChild(tryInit), 0);
  CLUS_Exit();
  EXPECT_EQ(InChild([] { return CLUS_Init() ? 0 : 1; }), 0);
  EXPECT_TRUE(CLUS_Init()) << CLUS_GetLastErrMsg();
}

// A foreign block file planted over one of this run's between its save and
// the merge: the result call fails, naming the block, and writes no result.
TEST_F(FaultsSurvived, ForeignBlockFailsTheResultInsteadOfJoiningIt) {
  if (Documents().empty()) GTEST_SKIP() << "no default lexicon";
  InitWithDefaultLexicon();
  const kelvo::SilencedLibraryOutput quiet;
  for (size_t d = 0; d < Documents().size(); ++d) {
    ASSERT_TRUE(CLUS_AddContent(Documents()[d].c_str(), std::to_string(d).c_str()));
  }
  ASSERT_TRUE(FileExists("block.idx0"));
  // block.idx0 of another run: the same layout, another nonce.
  std::string foreign = ReadFile("block.idx0");
  foreign[foreign.size() - 1] ^= 0x5a;
  fs::remove("block.idx0");
  WriteFile("block.idx0", foreign);
  WriteFile("result.xml", "previous");
  EXPECT_FALSE(CLUS_GetLatestResult("result.xml"));
  const std::string message = CLUS_GetLastErrMsg();
  EXPECT_NE(message.find("block.idx0"), std::string::npos) << message;
  EXPECT_EQ(LogText(), message);
  EXPECT_EQ(ReadFile("result.xml"), "previous");
  EXPECT_FALSE(FileExists("block.idx0"));
  EXPECT_FALSE(FileExists("block.idx1"));
  // The library goes on: the next batch builds.
  ASSERT_TRUE(CLUS_AddContent(Documents()[0].c_str(), "again"));
  EXPECT_TRUE(CLUS_GetLatestResult("result.xml")) << CLUS_GetLastErrMsg();
}

// Memory runs out (RLIMIT_AS in a child, at several margins above what the
// initialised library uses, so that it runs out in different places): some
// call fails with a memory message instead of aborting the process, and
// after CLUS_CleanData, CLUS_Exit and CLUS_Init the library clusters again.
TEST_F(FaultsSurvived, MemoryRunningOutFailsTheCallAndTheLibraryGoesOn) {
#if defined(KELVO_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#if defined(KELVO_THREAD_SANITIZER)
  GTEST_SKIP() << "ThreadSanitizer's own allocator runs out first under the limit";
#endif
  if (Documents().empty()) GTEST_SKIP() << "no default lexicon";
  workdir_->LinkDefaultLexicon();
  // One thread: with workers, memory running out while a text is condensed
  // is reported by a later call (the one documented difference), and this
  // test's own allocations between the calls would meet the limit first.
  SetThreadCount("1");
  constexpr int kNoFailure = 20;  // the margin was wide enough for everything
  int failures = 0;
  for (const rlim_t margin : {2u << 20, 4u << 20, 8u << 20, 12u << 20, 16u << 20, 24u << 20}) {
    SCOPED_TRACE(margin);
    const int status = InChild([margin] {
      if (!CLUS_Init()) return 10;
      rlimit saved{};
      ::getrlimit(RLIMIT_AS, &saved);
      long pages = 0;
      std::ifstream("/proc/self/statm") >> pages;
      rlimit lowered = saved;
      lowered.rlim_cur =
          static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + margin;
      std::fclose(std::freopen("/dev/null", "w", stdout));
      if (::setrlimit(RLIMIT_AS, &lowered) != 0) return 11;
      bool failed = false;
      for (int round = 0; round < 20 && !failed; ++round) {
        for (size_t d = 0; d + 1 < Documents().size() && !failed; ++d) {
          const std::string signature = std::to_string(round) + "-" + std::to_string(d);
          // Every other text is long enough to be condensed first.
          const std::string text =
              d % 2 == 0 ? Documents()[d] : Documents()[d] + Documents()[d + 1];
          failed = !CLUS_AddContent(text.c_str(), signature.c_str());
        }
        failed = failed || !CLUS_GetLatestResult("result.xml");
      }
      ::setrlimit(RLIMIT_AS, &saved);
      if (!failed) return kNoFailure;
      const std::string log = ReadFile("KelvoCluster.log");
      if (log.find("memory") == std::string::npos) return 13;
      CLUS_CleanData();
      CLUS_Exit();
      if (!CLUS_Init()) return 14;
      for (size_t d = 0; d < 2000; ++d) {
        if (!CLUS_AddContent(Documents()[d].c_str(), std::to_string(d).c_str())) return 15;
      }
      if (!CLUS_GetLatestResult("after.xml")) return 16;
      CLUS_Exit();
      return ReadFile("after.xml").find("<clus id=") != std::string::npos ? 0 : 17;
    });
    EXPECT_TRUE(status == 0 || status == kNoFailure) << "status " << status;
    failures += status == 0 ? 1 : 0;
  }
  EXPECT_GT(failures, 0) << "memory never ran out";
}

// SIGKILL while the result is written (labels are made during the write),
// as soon as the write shows (a temporary file, or the file itself changed):
// the file at the path is the previous result, whole.
TEST_F(FaultsSurvived, KillDuringTheResultWriteLeavesThePreviousFile) {
  if (Documents().empty()) GTEST_SKIP() << "no default lexicon";
  workdir_->LinkDefaultLexicon();
  // The kill must land while the result is being written; on a busy machine
  // the write may end first, so the whole run is tried again (with one
  // library thread the write lasts longest).
  bool landed = false;
  for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
    std::error_code removed;
    fs::remove("result.xml", removed);
    fs::remove("previous.xml", removed);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      std::fclose(std::freopen("/dev/null", "w", stdout));
      SetThreadCount("1");
      if (!CLUS_Init() || !ClusterAll(Documents(), "result.xml")) ::_exit(1);
      fs::copy_file("result.xml", "previous.xml");
      // More documents, so that the next result differs; then the write.
      for (size_t d = 0; d < 500; ++d) {
        CLUS_AddContent(Documents()[d].c_str(), ("more-" + std::to_string(d)).c_str());
      }
      if (::write(ready[1], "x", 1) != 1) ::_exit(2);
      CLUS_GetLatestResult("result.xml");
      ::_exit(3);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    const std::string temporary = "result.xml." + std::to_string(pid) + ".tmp";
    const auto previousSize = fs::file_size("previous.xml");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code error;
    while (!fs::exists(temporary, error) && fs::file_size("result.xml", error) == previousSize &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) continue;  // the write ended before the kill
    landed = true;
    const std::string previous = ReadFile("previous.xml");
    ASSERT_FALSE(previous.empty());
    EXPECT_EQ(ReadFile("result.xml"), previous);
    fs::remove(temporary, removed);
  }
  EXPECT_TRUE(landed) << "every write ended before its kill";
}

}  // namespace
}  // namespace kelvo_test

#endif  // !defined(_WIN32)
