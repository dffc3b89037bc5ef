// The team of threads that runs a build's steps: every task of a round runs
// once, on a member of the team; a team of one never leaves the calling
// thread; what a task throws comes back on the calling thread, the lowest
// failing task's exception, and the team goes on working after it. The same
// holds for a team whose helpers are lent by a runner's threads, which may
// be busy elsewhere or come after the round is over.
#include <gtest/gtest.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/LibraryThreads.h"
#include "base/TaskRunner.h"
#include "base/TaskTeam.h"

namespace {

// Threads of a runner, as a library keeps them beside a team: lent jobs go
// to the front of their queue. While held they run nothing, as when busy
// with work of their own.
class HeldThreads final : public kelvo::TaskRunner {
 public:
  explicit HeldThreads(int count) {
    for (int k = 0; k < count; ++k) threads_.emplace_back([this] { Serve(); });
  }
  ~HeldThreads() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      held_ = false;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  int helpers() const override { return static_cast<int>(threads_.size()); }
  void Lend(Job job) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_front(std::move(job));
      ++lent_;
    }
    changed_.notify_one();
  }
  void Hold(bool held) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = held;
    }
    changed_.notify_all();
  }
  // Returns once every lent job has run.
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    ran_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
  }
  int lent() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lent_;
  }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || (!held_ && !jobs_.empty()); });
      if (jobs_.empty()) return;  // stopping
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
      lock.unlock();
      job();
      lock.lock();
      --running_;
      ran_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable ran_;
  std::deque<Job> jobs_;
  bool held_ = false;
  bool stopping_ = false;
  int running_ = 0;
  int lent_ = 0;
  std::vector<std::thread> threads_;
};

TEST(TaskTeamTest, EveryTaskRunsOnceOnAMember) {
  for (int threads : {0, 1, 2, 7}) {
    kelvo::TaskTeam team(threads);
    EXPECT_EQ(team.size(), threads <= 1 ? 1 : threads);
    // Rounds of no task, one task, and many, one after the other.
    for (size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{5000}}) {
      std::vector<std::atomic<int>> runs(count);
      std::vector<int> members(count, -1);
      team.Run(count, [&](size_t task, int member) {
        runs[task].fetch_add(1);
        members[task] = member;
      });
      for (size_t k = 0; k < count; ++k) {
        ASSERT_EQ(runs[k].load(), 1) << threads << " threads, task " << k << " of " << count;
        ASSERT_GE(members[k], 0);
        ASSERT_LT(members[k], team.size());
      }
    }
  }
}

TEST(TaskTeamTest, TeamOfOneRunsOnTheCallingThreadInOrder) {
  kelvo::TaskTeam team(1);
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<size_t> order;
  team.Run(100, [&](size_t task, int member) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_EQ(member, 0);
    order.push_back(task);
  });
  ASSERT_EQ(order.size(), 100u);
  for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], k);
}

TEST(TaskTeamTest, FailureComesBackOnTheCallerAndTheTeamGoesOn) {
  for (int threads : {1, 4}) {
    kelvo::TaskTeam team(threads);
    // Tasks 300 and up run out of memory, task 700 fails otherwise: the
    // lowest failing task's exception is the one the caller gets.
    EXPECT_THROW(team.Run(1000,
                          [](size_t task, int) {
                            if (task == 700) throw std::runtime_error("other");
                            if (task >= 300) throw std::bad_alloc();
                          }),
                 std::bad_alloc)
        << threads << " threads";
    std::atomic<size_t> ran{0};
    team.Run(1000, [&](size_t, int) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 1000u) << threads << " threads";
  }
}

TEST(TaskTeamTest, LentHelpersRunEveryTaskOnceAndKeepTheirMember) {
  // (runner's threads, team size asked for): the team has at most as many
  // helpers as either allows.
  const int cases[][2] = {{0, 8}, {3, 1}, {3, 2}, {3, 16}, {8, 4}};
  for (const auto& c : cases) {
    HeldThreads runner(c[0]);
    kelvo::TaskTeam team(c[1], &runner);
    const int expected = 1 + std::min(c[0], c[1] <= 1 ? 0 : c[1] - 1);
    ASSERT_EQ(team.size(), expected) << c[0] << " lent, " << c[1] << " asked";
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{4000}}) {
      std::vector<std::atomic<int>> runs(count);
      // Within a round a member is one thread: its per-member scratch is
      // never shared.
      std::mutex mutex;
      std::map<int, std::thread::id> threadOf;
      bool shared = false;
      team.Run(count, [&](size_t task, int member) {
        runs[task].fetch_add(1);
        std::lock_guard<std::mutex> lock(mutex);
        auto placed = threadOf.emplace(member, std::this_thread::get_id());
        shared |= placed.first->second != std::this_thread::get_id();
        shared |= member < 0 || member >= team.size();
      });
      EXPECT_FALSE(shared) << c[0] << " lent, " << c[1] << " asked, " << count << " tasks";
      for (size_t k = 0; k < count; ++k) {
        ASSERT_EQ(runs[k].load(), 1) << c[0] << " lent, task " << k << " of " << count;
      }
    }
  }
}

TEST(TaskTeamTest, RoundEndsOnTheCallerWhileTheLentThreadsAreBusy) {
  HeldThreads runner(4);
  std::vector<int> members;
  {
    runner.Hold(true);
    kelvo::TaskTeam team(5, &runner);
    ASSERT_EQ(team.size(), 5);
    std::vector<int> runs(300, 0);
    team.Run(runs.size(), [&](size_t task, int member) {
      ++runs[task];
      members.push_back(member);
    });
    for (int r : runs) ASSERT_EQ(r, 1);
    EXPECT_EQ(runner.lent(), 4);
  }
  // The lent jobs come when the team and its round are gone: they touch
  // nothing of either.
  runner.Hold(false);
  runner.WaitIdle();
  EXPECT_EQ(members.size(), 300u);
  for (int member : members) EXPECT_EQ(member, 0);
}

TEST(TaskTeamTest, FailureOnLentHelpersComesBackOnTheCaller) {
  HeldThreads runner(3);
  kelvo::TaskTeam team(4, &runner);
  for (int round = 0; round < 20; ++round) {
    EXPECT_THROW(team.Run(500,
                          [](size_t task, int) {
                            if (task == 400) throw std::runtime_error("other");
                            if (task >= 123) throw std::bad_alloc();
                          }),
                 std::bad_alloc)
        << "round " << round;
    std::atomic<size_t> ran{0};
    team.Run(500, [&](size_t, int) { ran.fetch_add(1); });
    ASSERT_EQ(ran.load(), 500u) << "round " << round;
  }
}

#if defined(__linux__)
// Without KELVO_THREADS the library uses as many threads as the process may
// run on: bound to one or two CPUs, one or two threads; KELVO_THREADS still
// wins.
TEST(LibraryThreads, FollowTheCpusTheProcessIsBoundTo) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE && cpus.size() < 2; ++c) {
    if (CPU_ISSET(c, &all)) cpus.push_back(c);
  }
  const char* saved = std::getenv("KELVO_THREADS");
  const std::string keep = saved == nullptr ? "" : saved;
  struct Case {
    size_t bound;       // CPUs the process is bound to
    const char* value;  // KELVO_THREADS, nullptr: unset
    int expected;
  };
  for (const Case& c : {Case{1, nullptr, 1}, Case{2, nullptr, 2}, Case{1, "5", 5}}) {
    if (c.bound > cpus.size()) continue;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (size_t k = 0; k < c.bound; ++k) CPU_SET(cpus[k], &some);
    ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
    if (c.value == nullptr) {
      unsetenv("KELVO_THREADS");
    } else {
      setenv("KELVO_THREADS", c.value, 1);
    }
    EXPECT_EQ(kelvo::LibraryThreads(), c.expected) << c.bound << " CPUs";
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  if (saved == nullptr) {
    unsetenv("KELVO_THREADS");
  } else {
    setenv("KELVO_THREADS", keep.c_str(), 1);
  }
}
#endif

}  // namespace
