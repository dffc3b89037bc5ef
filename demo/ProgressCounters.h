// The two counters of a clustering run, shared by the worker that advances
// them and the one-second timer that shows them on the progress bar. They
// are read and written without a lock; the timer may see a total and a
// progress of different moments, which only affects the bar for a second.
#ifndef KELVO_DEMO_PROGRESSCOUNTERS_H_
#define KELVO_DEMO_PROGRESSCOUNTERS_H_

#include <atomic>
#include <cstdint>

#include "platform/Platform.h"

// Number of files the current run processes; 0 until the run has counted them.
extern std::atomic<int32_t> g_nTotal;
// Progress count of the current run, from 0 to g_nTotal.
extern std::atomic<int32_t> g_nProgress;

// One file's step while the files are added: g_nProgress grows by one while
// 0.9 x g_nTotal is above it, so it stops at the first whole number not below
// 90 % of the total.
void AdvanceLoadingProgress();

// The bar position for the counters: 0 without a total, else
// g_nProgress / g_nTotal x 100 in floating point, truncated toward zero.
int ProgressPosition();

// Timer 1 of the main dialog, once a second on the interface thread: moves
// progress bar IDC_PROGRESS of the application's main window to
// ProgressPosition().
void ProgressTimerProc(platform::Dialog* pWnd, unsigned nIDEvent);

#endif  // KELVO_DEMO_PROGRESSCOUNTERS_H_
