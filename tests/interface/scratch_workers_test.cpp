// The worker threads as the main engine's build team: a lent job goes ahead
// of the queued texts, a team on the workers runs every task once and brings
// a failure back to the caller, and a child forked from the process that
// started the workers builds on its own thread alone.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/TaskTeam.h"
#include "interface/GlobalState.h"
#include "interface/InterfaceFixture.h"
#include "interface/ScratchWorkers.h"
#include "support/Sanitizers.h"

namespace kelvo_test {
namespace {

class ScratchWorkersTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    SetThreadCount("1");  // the library's own workers stay out of the way
    InitWithDefaultLexicon();
  }
  kelvo::CParserCore& own() { return kelvo::Globals().scratchEngine; }
};

TEST_F(ScratchWorkersTest, LentJobRunsAheadOfTheQueuedTasks) {
  kelvo::ScratchWorkers workers;
  ASSERT_TRUE(workers.Start(1, own()));
  ASSERT_EQ(workers.helpers(), 1);
  std::atomic<bool> release{false};
  std::atomic<bool> started{false};
  std::mutex mutex;
  std::vector<std::string> order;
  auto note = [&](const char* what) {
    std::lock_guard<std::mutex> lock(mutex);
    order.push_back(what);
  };
  // The one worker is kept busy while two tasks queue, then a job is lent.
  workers.Post([&](kelvo::CParserCore&) {
    started = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  workers.Post([&](kelvo::CParserCore&) { note("first"); });
  workers.Post([&](kelvo::CParserCore&) { note("second"); });
  std::atomic<bool> lentRan{false};
  workers.Lend([&] {
    note("lent");
    lentRan.store(true, std::memory_order_release);
  });
  release = true;
  workers.Stop();  // runs what is queued, then joins
  EXPECT_TRUE(lentRan.load());
  EXPECT_EQ(order, (std::vector<std::string>{"lent", "first", "second"}));
}

TEST_F(ScratchWorkersTest, TeamOnTheWorkersRunsEveryTaskOnceAndRethrows) {
  kelvo::ScratchWorkers workers;
  ASSERT_TRUE(workers.Start(3, own()));
  // Texts being condensed meanwhile: the team does not wait for them.
  std::atomic<int> condensed{0};
  for (int k = 0; k < 6; ++k) {
    workers.Post([&](kelvo::CParserCore&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      condensed.fetch_add(1);
    });
  }
  for (int asked : {1, 2, 4, 16}) {
    kelvo::TaskTeam team(asked, &workers);
    EXPECT_EQ(team.size(), asked <= 1 ? 1 : std::min(asked, 4)) << asked;
    std::vector<std::atomic<int>> runs(3000);
    team.Run(runs.size(), [&](size_t task, int member) {
      if (member < 0 || member >= team.size()) throw std::logic_error("member out of range");
      runs[task].fetch_add(1);
    });
    for (size_t k = 0; k < runs.size(); ++k) ASSERT_EQ(runs[k].load(), 1) << asked << ", " << k;
    EXPECT_THROW(team.Run(3000,
                          [](size_t task, int) {
                            if (task >= 2000) throw std::runtime_error("later");
                            if (task >= 700) throw std::bad_alloc();
                          }),
                 std::bad_alloc)
        << asked;
  }
  workers.WaitUntil([&] { return condensed.load() == 6; }, own());
  workers.Stop();
}

#if !defined(_WIN32)
TEST_F(ScratchWorkersTest, ForkedChildBuildsOnItsOwnThread) {
  // The workers stop before the fork and start again after it in the
  // parent only, so the child (under a sanitizer too) inherits no thread.
  kelvo::ScratchWorkers workers;
  ASSERT_TRUE(workers.Start(3, own()));
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(30);  // a wait for the parent's threads ends the child by SIGALRM
    bool alone = workers.helpers() == 0;
    kelvo::TaskTeam team(8, &workers);
    alone &= team.size() == 1;
    const std::thread::id caller = std::this_thread::get_id();
    size_t ran = 0;
    team.Run(500, [&](size_t, int member) {
      alone &= member == 0 && std::this_thread::get_id() == caller;
      ++ran;
    });
    workers.Stop();
    ::_exit(alone && ran == 500 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  // The parent's workers still lend themselves.
  kelvo::TaskTeam team(8, &workers);
  EXPECT_EQ(team.size(), 4);
  std::atomic<size_t> ran{0};
  team.Run(500, [&](size_t, int) { ran.fetch_add(1); });
  EXPECT_EQ(ran.load(), 500u);
}
#endif  // !defined(_WIN32)

}  // namespace
}  // namespace kelvo_test
