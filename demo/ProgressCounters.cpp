/*
 * Holds the counters, computes the bar position from them and passes it to the main window on each
 * timer call.
 */
#include "ProgressCounters.h"

#include "Resource.h"

std::atomic<int32_t> g_nTotal{0};
std::atomic<int32_t> g_nProgress{0};

void AdvanceLoadingProgress() {
  // With a total of 5 the limit is 4.5, so a count of 4 still grows to 5 and then stays there.
  if (0.9 * static_cast<double>(g_nTotal.load(std::memory_order_relaxed)) >
      g_nProgress.load(std::memory_order_relaxed)) {
    g_nProgress.fetch_add(1, std::memory_order_relaxed);
  }
}

int ProgressPosition() {
  const int32_t total = g_nTotal.load(std::memory_order_relaxed);
  const int32_t progress = g_nProgress.load(std::memory_order_relaxed);
  if (total == 0) return 0;
  // The cast keeps the fraction: 1 of 3 gives 33, where integer division would give 0.
  return static_cast<int>(static_cast<double>(progress) / total * 100);
}

void ProgressTimerProc(platform::Dialog* /*pWnd*/, unsigned /*nIDEvent*/) {
  const platform::Application* app = platform::Application::Current();
  platform::Dialog* mainWindow = app != nullptr ? app->MainWindow() : nullptr;
  if (mainWindow == nullptr) return;
  mainWindow->SetProgressPos(IDC_PROGRESS, ProgressPosition());
}
