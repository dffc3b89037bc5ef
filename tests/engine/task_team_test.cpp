// The team of threads that runs a build's steps: every task of a round runs
// once, on a member of the team; a team of one never leaves the calling
// thread; what a task throws comes back on the calling thread, the lowest
// failing task's exception, and the team goes on working after it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/TaskTeam.h"

namespace {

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

}  // namespace
