#include "interface/ScratchWorkers.h"

#include <algorithm>
#include <system_error>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelvo {

namespace {

// Every live set of workers, for the fork handlers. Its lock is held from
// before a fork to after it, so no set is made or destroyed meanwhile.
struct LiveWorkers {
  Mutex mutex;
  std::vector<ScratchWorkers*> sets GUARDED_BY(mutex);
};

LiveWorkers& Live() {
  static LiveWorkers* const live = new LiveWorkers;  // outlives every set
  return *live;
}

}  // namespace

ScratchWorkers::ScratchWorkers() {
  LiveWorkers& live = Live();
  MutexLock lock(live.mutex);
  live.sets.push_back(this);
}

ScratchWorkers::~ScratchWorkers() {
  Stop();
  LiveWorkers& live = Live();
  MutexLock lock(live.mutex);
  live.sets.erase(std::remove(live.sets.begin(), live.sets.end(), this), live.sets.end());
}

// The three fork functions hold the lock from one to the next, which the
// analysis cannot follow across functions.
void ScratchWorkers::StopAllBeforeFork() NO_THREAD_SAFETY_ANALYSIS {
  LiveWorkers& live = Live();
  live.mutex.Lock();
  for (ScratchWorkers* set : live.sets) set->Join();
}

void ScratchWorkers::StartAllAfterForkInParent() NO_THREAD_SAFETY_ANALYSIS {
  LiveWorkers& live = Live();
  for (ScratchWorkers* set : live.sets) set->Launch();
  live.mutex.Unlock();
}

void ScratchWorkers::KeepAllStoppedInChild() NO_THREAD_SAFETY_ANALYSIS {
  // The engines stay until Stop or Start; no thread runs on them here.
  Live().mutex.Unlock();
}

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
  Launch();
  engines_.resize(threads_.size());
  return true;
}

void ScratchWorkers::Launch() {
  if (!threads_.empty()) return;
  threads_.reserve(engines_.size());
  for (auto& engine : engines_) {
    CParserCore* own = engine.get();
    try {
      threads_.emplace_back([this, own] { Work(*own); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: work with those that started
    }
  }
}

void ScratchWorkers::Join() {
  if (threads_.empty()) return;
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  MutexLock lock(mutex_);
  stopping_ = false;
}

void ScratchWorkers::Stop() {
  Join();
  engines_.clear();
  // Tasks nobody ran (none while a caller waits for its own) are dropped.
  MutexLock lock(mutex_);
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
    MutexLock lock(mutex_);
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
    MutexLock lock(mutex_);
    tasks_.push_front([job = std::move(job)](CParserCore&) { job(); });
    // A lent job is wanted now: a sleeper is woken for it whenever there
    // is one, the awake workers take it next.
    wake = idle_ > 0;
  }
  if (wake) queued_.notify_one();
}

void ScratchWorkers::WaitUntil(const std::function<bool()>& done, CParserCore& own) {
  MutexLock lock(mutex_);
  while (!done()) {
    if (!tasks_.empty()) {
      Task task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.Unlock();
      Run(task, own);
      lock.Lock();
      continue;
    }
    ++waiting_;
    lock.Wait(finished_);
    --waiting_;
  }
}

void ScratchWorkers::Work(CParserCore& engine) {
  MutexLock lock(mutex_);
  for (;;) {
    while (!stopping_ && tasks_.empty()) {
      ++idle_;
      lock.Wait(queued_);
      --idle_;
    }
    if (tasks_.empty()) return;  // stopping, nothing left
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.Unlock();
    Run(task, engine);
    lock.Lock();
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
