// Tasks handed to the workers come back in the order submitted, whichever
// thread ran them, with a task's exception rethrown when (and only when)
// that task is taken; with no worker the same calls run every task on the
// caller.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "interface/GlobalState.h"
#include "interface/InterfaceFixture.h"
#include "interface/OrderedTasks.h"
#include "interface/ScratchWorkers.h"

namespace kelvo_test {
namespace {

struct Square {
  int input = 0;
  long output = 0;
};

void Compute(kelvo::CParserCore&, Square& s) {
  if (s.input % 97 == 13) throw std::runtime_error("task " + std::to_string(s.input));
  // Uneven work, so that later tasks often end first.
  volatile long sink = 0;
  for (int k = 0; k < (s.input % 7) * 2000; ++k) sink = sink + k % 3;
  s.output = static_cast<long>(s.input) * s.input;
}

class OrderedTasksTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    SetThreadCount("1");
    InitWithDefaultLexicon();
  }
};

TEST_F(OrderedTasksTest, ResultsInOrderAndFailuresToTheirTaker) {
  for (const int count : {0, 3}) {
    SCOPED_TRACE(std::to_string(count) + " workers");
    kelvo::ScratchWorkers workers;
    ASSERT_TRUE(workers.Start(count, kelvo::Globals().scratchEngine));
    kelvo::OrderedTasks<Square> tasks(workers, kelvo::Globals().scratchEngine);
    std::string seen;
    std::string expected;
    int next = 0;
    for (int taken = 0; taken < 300; ++taken) {
      // Up to 20 ahead, as the library's windows keep them.
      for (; next < 300 && next < taken + 20; ++next) {
        tasks.Next().input = next;
        tasks.Submit(Compute);
      }
      expected += taken % 97 == 13 ? "!task " + std::to_string(taken) + " "
                                   : std::to_string(static_cast<long>(taken) * taken) + " ";
      try {
        const Square& s = tasks.Front();
        seen += std::to_string(s.output) + " ";
        tasks.Pop([](Square&) { return true; });
      } catch (const std::runtime_error& e) {
        seen += std::string("!") + e.what() + " ";
      }
    }
    EXPECT_TRUE(tasks.empty());
    EXPECT_EQ(seen, expected);
  }
}

}  // namespace
}  // namespace kelvo_test
