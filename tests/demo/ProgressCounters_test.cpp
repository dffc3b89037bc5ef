// The progress of a run: the count stops at the first whole number not below
// 90 % of the total while files are added, and the bar shows the truncated
// percentage of the two counters.
#include <gtest/gtest.h>

#include <vector>

#include "DemoKelvoClusterApp.h"
#include "DemoKelvoClusterDlg.h"
#include "ProgressCounters.h"
#include "Resource.h"

namespace {

// Runs the loading steps of a run of `total` files; the count after each step.
std::vector<int> LoadingSteps(int total) {
  g_nTotal = total;
  g_nProgress = 0;
  std::vector<int> steps;
  for (int i = 0; i < total; ++i) {
    AdvanceLoadingProgress();
    steps.push_back(g_nProgress);
  }
  return steps;
}

TEST(ProgressCounters, TenFilesStopAtNineWhileLoading) {
  EXPECT_EQ(LoadingSteps(10), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9}));
  EXPECT_EQ(ProgressPosition(), 90);
}

TEST(ProgressCounters, LoadingStopsAtTheFirstWholeNumberNotBelowNinetyPercent) {
  struct Case {
    int total;
    int lastCount;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {9, 9}, {11, 10}, {20, 18}, {100, 90}};
  for (const Case& c : cases) {
    const std::vector<int> steps = LoadingSteps(c.total);
    EXPECT_EQ(steps.empty() ? 0 : steps.back(), c.lastCount) << c.total;
  }
}

TEST(ProgressCounters, PositionIsTheTruncatedPercentage) {
  struct Case {
    int progress;
    int total;
    int position;
  };
  const Case cases[] = {
      {0, 0, 0},  {5, 0, 0},  {0, 10, 0},    {9, 10, 90}, {10, 10, 100},
      {1, 3, 33}, {2, 3, 66}, {29, 100, 28},  // 0.29 * 100 is 28.999... in floating point
  };
  for (const Case& c : cases) {
    g_nProgress = c.progress;
    g_nTotal = c.total;
    EXPECT_EQ(ProgressPosition(), c.position) << c.progress << "/" << c.total;
  }
}

TEST(ProgressCounters, TimerMovesTheBarOfTheMainWindow) {
  CDemoKelvoClusterApp app;
  CDemoKelvoClusterDlg dlg;
  g_nProgress = 3;
  g_nTotal = 4;
  ProgressTimerProc(&dlg, 1);  // no main window yet: nothing to move
  EXPECT_EQ(dlg.GetProgressPos(IDC_PROGRESS), 0);
  app.SetMainWindow(&dlg);
  ProgressTimerProc(nullptr, 1);
  EXPECT_EQ(dlg.GetProgressPos(IDC_PROGRESS), 75);
  app.SetMainWindow(nullptr);
}

}  // namespace
