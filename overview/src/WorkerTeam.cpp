#include "WorkerTeam.h"

#include <system_error>

namespace kelvo_overview {

namespace {

// The team of the calling thread.
thread_local WorkerTeam* current = nullptr;

}  // namespace

WorkerTeam::WorkerTeam(size_t threads) : previous_(current) {
  current = this;
  if (threads <= 1) return;
  try {
    workers_.reserve(threads - 1);
    for (size_t i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer workers: the caller takes the parts nobody else does.
  } catch (const std::bad_alloc&) {
  }
}

WorkerTeam::~WorkerTeam() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& w : workers_) w.join();
  current = previous_;
}

WorkerTeam* WorkerTeam::Current() { return current; }

void WorkerTeam::Run(size_t n, size_t parts,
                     const std::function<void(size_t part, size_t begin, size_t end)>& body) {
  Loop loop;
  loop.body = &body;
  loop.n = n;
  loop.parts = parts;
  loop.failed.resize(parts);
  running_ = true;
  std::unique_lock<std::mutex> lock(mutex_);
  loop_ = &loop;
  ++generation_;
  lock.unlock();
  if (parts > 1) wake_.notify_all();
  try {
    body(0, 0, n / parts);
  } catch (...) {
    loop.failed[0] = std::current_exception();
  }
  lock.lock();
  ++loop.finished;
  TakeParts(&loop, &lock);
  // The loop lives on this stack: it ends when every part has and no
  // worker still looks at it.
  ended_.wait(lock, [&] { return loop.finished == parts && inside_ == 0; });
  loop_ = nullptr;
  lock.unlock();
  running_ = false;
  for (const std::exception_ptr& e : loop.failed) {
    if (e) std::rethrow_exception(e);
  }
}

void WorkerTeam::TakeParts(Loop* loop, std::unique_lock<std::mutex>* lock) {
  while (loop->next < loop->parts) {
    const size_t part = loop->next++;
    lock->unlock();
    try {
      (*loop->body)(part, loop->n * part / loop->parts, loop->n * (part + 1) / loop->parts);
    } catch (...) {
      loop->failed[part] = std::current_exception();
    }
    lock->lock();
    ++loop->finished;
  }
}

void WorkerTeam::Work() {
  size_t seen = 0;  // the last loop this worker took parts of
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || (loop_ != nullptr && generation_ != seen); });
    if (stopping_) return;
    seen = generation_;
    Loop* loop = loop_;
    ++inside_;
    TakeParts(loop, &lock);
    --inside_;
    // Every part taken: the caller may be waiting for the last to end.
    ended_.notify_one();
  }
}

}  // namespace kelvo_overview
