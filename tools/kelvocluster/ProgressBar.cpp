/*
 * Keeps the state of one phase and redraws a single terminal line from it. StartCounting or
 * StartWaiting opens a phase, the other calls update it and draw through DrawLocked, and Done
 * closes it. Drawing happens with mutex_ held, so notes and bar from different threads do not mix.
 */
#include "ProgressBar.h"

#include <stdio.h>
#include <unistd.h>

namespace kelvocluster {

namespace {

constexpr int kBarWidth = 30;

void WriteStderr(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(2, text.data() + done, text.size() - done);
    // A failed write, even an interrupted one, drops the rest of the text.
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void ProgressBar::StartCounting(const std::string& label, size_t total) {
  std::lock_guard<std::mutex> lock(mutex_);
  active_ = enabled_;
  counting_ = true;
  label_ = label;
  total_ = total;
  done_ = 0;
  DrawLocked(true);
}

void ProgressBar::Advance(size_t done) {
  std::lock_guard<std::mutex> lock(mutex_);
  done_ = done;
  // The last step is forced, so the rate limit cannot leave the bar short of full.
  DrawLocked(done == total_);
}

void ProgressBar::StartWaiting(const std::string& label, long atMost) {
  std::lock_guard<std::mutex> lock(mutex_);
  active_ = enabled_;
  counting_ = false;
  label_ = label;
  index_ = -1;
  atMost_ = atMost;
  started_ = std::chrono::steady_clock::now();
  frame_ = 0;
  DrawLocked(true);
}

void ProgressBar::Reached(long index) {
  std::lock_guard<std::mutex> lock(mutex_);
  index_ = index;
  ++frame_;
  // Not forced, as clusters may follow each other quickly; the next Tick shows an index skipped
  // here.
  DrawLocked(false);
}

void ProgressBar::Tick() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++frame_;
  DrawLocked(true);
}

void ProgressBar::Note(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  ClearLocked();
  WriteStderr(line + "\n");
  DrawLocked(true);
}

void ProgressBar::Done() {
  std::lock_guard<std::mutex> lock(mutex_);
  ClearLocked();
  active_ = false;
}

void ProgressBar::DrawLocked(bool force) {
  if (!active_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  std::string bar(kBarWidth, ' ');
  std::string tail;
  if (counting_) {
    // A total of 0 shows a full bar and avoids dividing by zero. Otherwise 5 of 20 fills 5 * 30 /
    // 20 = 7 marks.
    const size_t filled = total_ == 0 ? kBarWidth : done_ * kBarWidth / total_;
    for (size_t i = 0; i < filled && i < bar.size(); ++i) bar[i] = '#';
    char text[64];
    snprintf(text, sizeof text, " %zu/%zu", done_, total_);
    tail = text;
  } else {
    // A block of four marks that runs back and forth.
    const int span = kBarWidth - 4;
    // With span 26, step runs from 0 to 51: frame 30 puts the block at 52 - 30 = 22, on its way
    // back. The furthest start is 26, which ends in the last cell, 29.
    const int step = frame_ % (2 * span);
    const int at = step < span ? step : 2 * span - step;
    for (int i = 0; i < 4; ++i) bar[static_cast<size_t>(at + i)] = '=';
    if (index_ >= 0) {
      tail = " cluster " + std::to_string(index_ + 1);
      if (atMost_ > 0) tail += " of at most " + std::to_string(atMost_);
      tail += ",";
    }
    const long seconds =
        static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(now - started_).count());
    tail += " " + std::to_string(seconds) + " s";
  }
  // The carriage return goes back over the old line, and the closing code erases what a longer one
  // left behind.
  WriteStderr("\r" + label_ + " [" + bar + "]" + tail + "\x1b[K");
}

void ProgressBar::ClearLocked() {
  if (active_) WriteStderr("\r\x1b[K");
}

}  // namespace kelvocluster
