#include "interface/ScratchWorkers.h"

#include <new>
#include <system_error>
#include <utility>

#if !defined(_WIN32)
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelvo {

bool ScratchWorkers::Start(int count, const CParserCore& lexicon) {
  Stop();
  std::vector<std::unique_ptr<CParserCore>> engines;
  for (int k = 0; k < count; ++k) {
    auto engine = std::make_unique<CParserCore>();
    if (!engine->SharedInit(lexicon)) return false;
    engine->setSmallBatches(true);
    engines.push_back(std::move(engine));
  }
  engines_ = std::move(engines);
  stopping_ = false;
#if !defined(_WIN32)
  owner_ = static_cast<long>(::getpid());
#endif
  threads_.reserve(engines_.size());
  for (auto& engine : engines_) {
    CParserCore* own = engine.get();
    try {
      threads_.emplace_back([this, own] { Work(*own); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: work with those that started
    }
  }
  engines_.resize(threads_.size());
  return true;
}

bool ScratchWorkers::Forked() const {
#if defined(_WIN32)
  return false;
#else
  return !threads_.empty() && owner_ != static_cast<long>(::getpid());
#endif
}

void ScratchWorkers::Stop() {
  if (Forked()) {
    // The threads are the parent's and the lock may be held by one of them:
    // the handles are kept where they cannot be joined, nothing is locked.
    static std::vector<std::thread>* const abandoned = new std::vector<std::thread>;
    for (std::thread& thread : threads_) abandoned->push_back(std::move(thread));
    threads_.clear();
    engines_.clear();
    tasks_.clear();
    // The lock and the condition variables hold the state of the parent's
    // threads (held, or with sleepers that do not exist here): a broadcast
    // would wait for them forever. They are made anew in place, without
    // being destroyed in that state, for the workers this process starts.
    new (&mutex_) std::mutex();
    new (&queued_) std::condition_variable();
    new (&finished_) std::condition_variable();
    idle_ = 0;
    waiting_ = 0;
    stopping_ = false;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  engines_.clear();
  // Tasks nobody ran (none while a caller waits for its own) are dropped.
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.clear();
}

void ScratchWorkers::GiveBackMemory() const {
#if defined(__GLIBC__)
  if (count() > 0) malloc_trim(0);
#endif
}

void ScratchWorkers::Post(Task task) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
    // Workers that are awake take queued tasks as they finish theirs; a
    // sleeper is woken (a system call here, a context switch there) only
    // for a task none of them will reach.
    const size_t awake = threads_.size() - static_cast<size_t>(idle_);
    wake = idle_ > 0 && tasks_.size() > awake;
  }
  if (wake) queued_.notify_one();
}

void ScratchWorkers::Lend(Job job) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_front([job = std::move(job)](CParserCore&) { job(); });
    // A lent job is wanted now: a sleeper is woken for it whenever there
    // is one, the awake workers take it next.
    wake = idle_ > 0;
  }
  if (wake) queued_.notify_one();
}

void ScratchWorkers::WaitUntil(const std::function<bool()>& done, CParserCore& own) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!done()) {
    if (!tasks_.empty()) {
      Task task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      Run(task, own);
      lock.lock();
      continue;
    }
    ++waiting_;
    finished_.wait(lock);
    --waiting_;
  }
}

void ScratchWorkers::Work(CParserCore& engine) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (!stopping_ && tasks_.empty()) {
      ++idle_;
      queued_.wait(lock);
      --idle_;
    }
    if (tasks_.empty()) return;  // stopping, nothing left
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    Run(task, engine);
    lock.lock();
    if (waiting_ > 0) finished_.notify_all();
  }
}

void ScratchWorkers::Run(Task& task, CParserCore& engine) noexcept {
  try {
    task(engine);
  } catch (...) {
  }
}

}  // namespace kelvo
