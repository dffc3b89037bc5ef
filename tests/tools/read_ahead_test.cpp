// The tool's read-ahead pool on its own: documents come back in input order
// whatever the threads do, never more than the window or the byte budget
// allows is prepared ahead, a failure comes out at its own document, and the
// pool ends cleanly when the run stops early.
#include "ReadAhead.h"

#include <sched.h>

#include <gtest/gtest.h>

#include "HostThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kelvocluster {
namespace {

// A document whose text tells its index, of `bytes` bytes.
PreparedDocument Numbered(size_t index, size_t bytes) {
  PreparedDocument document;
  document.state = PreparedDocument::State::kText;
  document.text = std::to_string(index);
  if (bytes > document.text.size()) document.text += std::string(bytes - document.text.size(), 'x');
  return document;
}

// The index a Numbered document tells.
std::string IndexOf(const PreparedDocument& document) {
  return document.text.substr(0, document.text.find('x'));
}

// A short, index-dependent pause, so that threads finish out of order.
void Jitter(size_t index) {
  if (index % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(300));
  if (index % 11 == 5) std::this_thread::yield();
}

TEST(ReadAheadTest, DocumentsComeBackInOrderWithinTheWindowAndTheBudget) {
  struct Case {
    int threads;
    size_t window;
    size_t budget;     // bytes
    size_t bytes;      // of each document
    size_t mostAhead;  // the most indexes prepared beyond the next one to take
  };
  // The budget lets budget / bytes documents wait, one more that passed it,
  // and one in work on each thread.
  const std::vector<Case> cases = {
      {1, 1, 1 << 20, 100, 1},         {3, 4, 1 << 20, 100, 4}, {8, 16, 1 << 20, 100, 16},
      {4, 100, 3000, 1000, 3 + 1 + 4}, {2, 50, 0, 1000, 1 + 2}, {16, 3, 1 << 20, 10, 3},
  };
  constexpr size_t kCount = 700;
  for (const Case& c : cases) {
    std::atomic<size_t> taken{0};
    std::atomic<size_t> farthest{0};  // the most an index ran ahead of `taken`
    std::mutex mutex;
    std::multiset<size_t> prepared;
    {
      ReadAhead ahead(
          kCount,
          [&](size_t index) {
            // `taken` lags Take by at most the one document being handed over.
            const size_t ahead = index + 1 - std::min(index + 1, taken.load());
            size_t seen = farthest.load();
            while (ahead > seen && !farthest.compare_exchange_weak(seen, ahead)) {
            }
            {
              std::lock_guard<std::mutex> lock(mutex);
              prepared.insert(index);
            }
            Jitter(index);
            return Numbered(index, c.bytes);
          },
          c.threads, c.window, c.budget);
      for (size_t i = 0; i < kCount; ++i) {
        const PreparedDocument document = ahead.Take(i);
        ASSERT_EQ(IndexOf(document), std::to_string(i)) << c.threads << " " << c.window;
        taken.store(i + 1);
        if (i % 97 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    EXPECT_EQ(prepared.size(), kCount) << c.threads;
    for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(prepared.count(i), 1u) << i;
    // One more for the document between Take and the store of `taken`.
    EXPECT_LE(farthest.load(), c.mostAhead + 1) << c.threads << " " << c.window << " " << c.budget;
  }
}

TEST(ReadAheadTest, WithoutThreadsEachDocumentIsPreparedWhenTakenOnTheTakingThread) {
  std::vector<size_t> order;
  const std::thread::id self = std::this_thread::get_id();
  ReadAhead ahead(
      5,
      [&](size_t index) {
        EXPECT_EQ(std::this_thread::get_id(), self);
        order.push_back(index);
        return Numbered(index, 4);
      },
      0, 8, 1 << 20);
  EXPECT_TRUE(order.empty());
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(IndexOf(ahead.Take(i)), std::to_string(i));
    EXPECT_EQ(order.size(), i + 1);
  }
}

TEST(ReadAheadTest, AFailureComesOutAtItsOwnDocumentAndTheRestFollow) {
  for (const int threads : {0, 1, 4}) {
    ReadAhead ahead(
        40,
        [](size_t index) {
          if (index == 17) throw std::runtime_error("seventeen");
          return Numbered(index, 8);
        },
        threads, 6, 1 << 20);
    for (size_t i = 0; i < 40; ++i) {
      if (i == 17) {
        EXPECT_THROW(ahead.Take(i), std::runtime_error) << threads;
      } else {
        EXPECT_EQ(IndexOf(ahead.Take(i)), std::to_string(i)) << threads;
      }
    }
  }
}

TEST(ReadAheadTest, StoppingEarlyEndsTheThreadsWithoutPreparingTheRest) {
  std::atomic<size_t> prepared{0};
  {
    ReadAhead ahead(
        100000,
        [&](size_t index) {
          ++prepared;
          return Numbered(index, 16);
        },
        4, 32, 1 << 20);
    EXPECT_EQ(IndexOf(ahead.Take(0)), "0");
    EXPECT_EQ(IndexOf(ahead.Take(1)), "1");
  }
  EXPECT_LE(prepared.load(), 2u + 32u);
}

TEST(ReadAheadTest, ThreadsFollowTheLibrarysCount) {
  struct Case {
    int library;
    int readers;
  };
  for (const Case& c :
       std::vector<Case>{{1, 0}, {2, 1}, {4, 1}, {5, 2}, {8, 2}, {16, 4}, {64, 4}}) {
    EXPECT_EQ(ReadAhead::ThreadsFor(c.library), c.readers) << c.library;
  }
  // The host's rule: the option, else KELVO_THREADS when whole and in
  // range, else the CPUs this process may run on.
  const char* saved = std::getenv("KELVO_THREADS");
  const std::string keep = saved == nullptr ? "" : saved;
  const int cores = kelvo_host::AvailableCpus();
  struct EnvCase {
    const char* value;  // nullptr: unset
    int option;
    int expected;  // 0: the cores
  };
  for (const EnvCase& c : std::vector<EnvCase>{{nullptr, 0, 0},
                                               {"7", 0, 7},
                                               {"7", 3, 3},
                                               {"0", 0, 0},
                                               {"257", 0, 0},
                                               {"4x", 0, 0},
                                               {"", 0, 0},
                                               {"256", 0, 256}}) {
    if (c.value == nullptr) {
      unsetenv("KELVO_THREADS");
    } else {
      setenv("KELVO_THREADS", c.value, 1);
    }
    EXPECT_EQ(kelvo_host::ThreadsFor(c.option), c.expected == 0 ? cores : c.expected)
        << (c.value == nullptr ? "unset" : c.value);
  }
  if (saved == nullptr) {
    unsetenv("KELVO_THREADS");
  } else {
    setenv("KELVO_THREADS", keep.c_str(), 1);
  }
}

}  // namespace
}  // namespace kelvocluster

namespace kelvocluster {
namespace {

// No default above the CPUs the process may run on: an affinity of one CPU
// gives one thread, of two CPUs two, whatever the machine has.
TEST(ReadAheadTest, TheDefaultThreadCountIsTheCpusTheProcessMayRunOn) {
  const char* saved = std::getenv("KELVO_THREADS");
  const std::string keep = saved == nullptr ? "" : saved;
  unsetenv("KELVO_THREADS");
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE && cpus.size() < 2; ++c) {
    if (CPU_ISSET(c, &all)) cpus.push_back(c);
  }
  for (size_t n = 1; n <= cpus.size(); ++n) {
    cpu_set_t some;
    CPU_ZERO(&some);
    for (size_t k = 0; k < n; ++k) CPU_SET(cpus[k], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    EXPECT_EQ(kelvo_host::ThreadsFor(0), static_cast<int>(n));
    EXPECT_EQ(kelvo_host::ThreadsFor(3), 3) << "an explicit count is kept";
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  if (saved != nullptr) setenv("KELVO_THREADS", keep.c_str(), 1);
}

}  // namespace
}  // namespace kelvocluster
