/*
 * Runs numbered tasks on the calling thread and on whichever helpers join in: threads of the
 * team's own, or jobs lent to a TaskRunner. Run puts a round on the heap, offers it to the
 * helpers, works through it itself, then closes it and waits only for helpers already inside. Both
 * kinds of helper enter through Help and draw task numbers in Share from one atomic counter.
 */
#include "base/TaskTeam.h"

#include <system_error>

namespace kelvo {

TaskTeam::TaskTeam(int threads) : TaskTeam(threads, nullptr) {}

TaskTeam::TaskTeam(int threads, TaskRunner* runner) : runner_(runner) {
  if (threads <= 1) return;
  if (runner_ != nullptr) {
    const int lent = runner_->helpers();
    helpers_ = lent < threads - 1 ? lent : threads - 1;
    if (helpers_ < 0) helpers_ = 0;
    return;
  }
  threads_.reserve(static_cast<size_t>(threads - 1));
  for (int member = 1; member < threads; ++member) {
    try {
      threads_.emplace_back([this, member] { Serve(member); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the team works with those it has
    }
  }
  helpers_ = static_cast<int>(threads_.size());
}

TaskTeam::~TaskTeam() {
  if (threads_.empty()) return;
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TaskTeam::Run(size_t count, const Task& task) {
  if (helpers_ == 0 || count <= 1) {
    for (size_t k = 0; k < count; ++k) task(k, 0);
    return;
  }
  auto round = std::make_shared<Round>();
  round->task = &task;
  round->count = count;
  if (runner_ != nullptr) {
    for (int member = 1; member <= helpers_; ++member) {
      try {
        runner_->Lend([round, member] { Help(*round, member); });
      } catch (...) {
        break;  // no memory to lend more: the round goes on with those lent
      }
    }
  } else {
    {
      MutexLock lock(mutex_);
      current_ = round;
      ++round_;
    }
    started_.notify_all();
  }
  Share(*round, 0);
  MutexLock lock(round->mutex);
  // Entering and closing go through one mutex, so a helper is either counted in active and waited
  // for, or finds the round closed and never reads task, which points at the caller's object.
  round->closed = true;
  while (round->active != 0) lock.Wait(round->left);
  if (round->failure != nullptr) std::rethrow_exception(round->failure);
}

void TaskTeam::Help(Round& round, int member) noexcept {
  {
    MutexLock lock(round.mutex);
    if (round.closed) return;
    ++round.active;
  }
  Share(round, member);
  MutexLock lock(round.mutex);
  if (--round.active == 0 && round.closed) round.left.notify_one();
}

void TaskTeam::Share(Round& round, int member) {
  for (;;) {
    // Relaxed order is enough to give each number out once; what the tasks wrote reaches the
    // caller through the round's mutex.
    const size_t k = round.next.fetch_add(1, std::memory_order_relaxed);
    if (k >= round.count) return;
    try {
      (*round.task)(k, member);
    } catch (...) {
      MutexLock lock(round.mutex);
      // Tasks already running may still fail: if 5 throws first and then 3, the exception of 3
      // replaces it.
      if (round.failure == nullptr || k < round.failedTask) {
        round.failure = std::current_exception();
        round.failedTask = k;
      }
      round.next.store(round.count, std::memory_order_relaxed);  // hand out no more
    }
  }
}

void TaskTeam::Serve(int member) {
  uint64_t seen = 0;
  MutexLock lock(mutex_);
  for (;;) {
    while (!stopping_ && round_ == seen) lock.Wait(started_);
    if (stopping_) return;
    // A thread that slept through several rounds joins only the newest.
    seen = round_;
    // This copy keeps the round alive when a later Run replaces current_.
    const std::shared_ptr<Round> round = current_;
    lock.Unlock();
    Help(*round, member);
    lock.Lock();
  }
}

}  // namespace kelvo
