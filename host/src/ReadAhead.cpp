#include "ReadAhead.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace kelvocluster {

ReadAhead::ReadAhead(size_t count, Prepare prepare, int threads, size_t window, size_t byteBudget)
    : count_(count),
      prepare_(std::move(prepare)),
      window_(std::max<size_t>(window, 1)),
      byteBudget_(byteBudget) {
  if (threads <= 0 || count == 0) return;
  slots_.resize(window_);
#ifndef _WIN32
  // The threads start with the stop signals blocked, so the handler runs on
  // the threads of the run itself.
  sigset_t stops;
  sigset_t previous;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stops, &previous);
#endif
  try {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked, or none: Take prepares itself then.
  }
#ifndef _WIN32
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  claimed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ReadAhead::Work() {
  for (;;) {
    size_t index = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        if (stop_ || next_ >= count_) return;
        const bool room =
            next_ < taken_ + window_ && (next_ == taken_ || waitingBytes_ <= byteBudget_);
        if (room) break;
        ++idle_;
        claimed_.wait(lock);
        --idle_;
      }
      index = next_++;
    }
    PreparedDocument document;
    std::exception_ptr failure;
    try {
      document = prepare_(index);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& slot = slots_[index % window_];
    slot.document = std::move(document);
    slot.failure = failure;
    slot.ready = true;
    waitingBytes_ += slot.document.bytes();
    if (awaited_ && index == taken_) ready_.notify_one();
  }
}

PreparedDocument ReadAhead::Take(size_t index) {
  if (threads_.empty()) return prepare_(index);
  std::unique_lock<std::mutex> lock(mutex_);
  Slot& slot = slots_[index % window_];
  if (!slot.ready) {
    awaited_ = true;
    ready_.wait(lock, [&slot] { return slot.ready; });
    awaited_ = false;
  }
  PreparedDocument document = std::move(slot.document);
  const std::exception_ptr failure = slot.failure;
  slot = Slot();
  waitingBytes_ -= document.bytes();
  taken_ = index + 1;
  // The threads that found the window full are woken once half of it is
  // free, not for every document taken.
  if (idle_ > 0 && next_ - taken_ <= window_ / 2) claimed_.notify_all();
  const bool last = taken_ == count_;
  lock.unlock();
  if (last) {
    // Everything is prepared: the threads have ended or are ending. They
    // are joined now, so none is left over while the run reads on (standard
    // input may be last) or stops on a signal.
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }
  if (failure) std::rethrow_exception(failure);
  return document;
}

int ReadAhead::ThreadsFor(int threads) {
  constexpr int kMostThreads = 4;
  if (threads <= 1) return 0;
  return std::min(kMostThreads, (threads + 3) / 4);
}

}  // namespace kelvocluster
