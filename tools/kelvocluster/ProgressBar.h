// The progress line on standard error: a bar that fills while documents are
// added, then a moving bar with a count while the result is built. Drawn only
// when enabled (standard error is a terminal and -q was not given); notes
// are printed in any case, on their own line above the bar. Every member may
// be called from any thread.
#ifndef KELVOCLUSTER_TOOL_PROGRESSBAR_H_
#define KELVOCLUSTER_TOOL_PROGRESSBAR_H_

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace kelvocluster {

class ProgressBar {
 public:
  // `enabled` decides whether the bar is drawn at all.
  explicit ProgressBar(bool enabled) : enabled_(enabled) {}
  // Clears the line.
  ~ProgressBar() { Done(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Starts a phase with a known amount of work: the bar fills as
  // Advance reports `done` of `total`.
  void StartCounting(const std::string& label, size_t total);
  void Advance(size_t done);

  // Starts a phase of unknown length: the bar moves on every Tick and shows
  // the seconds gone, and Reached shows the index of the item being worked
  // on (the library reports the index of each cluster it labels) against
  // `atMost`, the most there can be (0 when unknown).
  void StartWaiting(const std::string& label, long atMost);
  void Reached(long index);
  void Tick();

  // Prints `line` on standard error above the bar, which is drawn again.
  void Note(const std::string& line);

  // Clears the bar's line; nothing is drawn until the next Start.
  void Done();

 private:
  // Draws the current state; `force` skips the rate limit. Lock held.
  void DrawLocked(bool force);
  // Erases the drawn line. Lock held.
  void ClearLocked();

  std::mutex mutex_;      // guards everything below
  const bool enabled_;    // whether anything is drawn
  bool active_ = false;   // whether a phase is running and drawn
  bool counting_ = true;  // known total (true) or waiting (false)
  std::string label_;     // the phase's name
  size_t total_ = 0;      // counting: the amount of work
  size_t done_ = 0;       // counting: the work done
  long index_ = -1;       // waiting: the last index reached, -1 for none yet
  long atMost_ = 0;       // waiting: the most items there can be, 0 when unknown
  std::chrono::steady_clock::time_point started_{};   // waiting: when the phase began
  int frame_ = 0;                                     // waiting: the animation position
  std::chrono::steady_clock::time_point lastDraw_{};  // for the rate limit
};

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_PROGRESSBAR_H_
