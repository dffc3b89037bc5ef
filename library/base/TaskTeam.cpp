#include "base/TaskTeam.h"

#include <system_error>

namespace kelvo {

TaskTeam::TaskTeam(int threads) {
  if (threads <= 1) return;
  threads_.reserve(static_cast<size_t>(threads - 1));
  for (int member = 1; member < threads; ++member) {
    try {
      threads_.emplace_back([this, member] { Serve(member); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the team works with those it has
    }
  }
}

TaskTeam::~TaskTeam() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TaskTeam::Run(size_t count, const Task& task) {
  if (threads_.empty() || count <= 1) {
    for (size_t k = 0; k < count; ++k) task(k, 0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    failure_ = nullptr;
    busy_ = static_cast<int>(threads_.size());
    ++round_;
  }
  started_.notify_all();
  Share(0);
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return busy_ == 0; });
  task_ = nullptr;
  if (failure_ != nullptr) {
    std::exception_ptr failure = failure_;
    failure_ = nullptr;
    std::rethrow_exception(failure);
  }
}

void TaskTeam::Share(int member) {
  for (;;) {
    const size_t k = next_.fetch_add(1, std::memory_order_relaxed);
    if (k >= count_) return;
    try {
      (*task_)(k, member);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (failure_ == nullptr || k < failedTask_) {
        failure_ = std::current_exception();
        failedTask_ = k;
      }
      next_.store(count_, std::memory_order_relaxed);  // hand out no more
    }
  }
}

void TaskTeam::Serve(int member) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    started_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) return;
    seen = round_;
    lock.unlock();
    Share(member);
    lock.lock();
    if (--busy_ == 0) finished_.notify_one();
  }
}

}  // namespace kelvo
