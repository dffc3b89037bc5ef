/*
 * Runs clustering jobs on a fixed set of worker processes, with one slot thread for each. Submit
 * queues a job and wakes a slot; Serve takes the oldest job and runs it on its own worker, and
 * Finish hands the answer to the callback before freeing the job's place. mutex_ guards queue_,
 * stopping_ and taken_, while process ids and counters are atomics read without it. Start has to
 * come before Submit, because without slots nothing would run a queued job.
 */
#include "WorkerPool.h"

#include <chrono>
#include <system_error>

#include "ErrorBody.h"
#include "WorkerProcess.h"

namespace kelvocluster_server {

namespace {

// How often an idle slot looks whether its worker still lives.
constexpr auto kIdleCheck = std::chrono::milliseconds(500);

ClusterReply Error(int status, const std::string& message) {
  return ClusterReply{static_cast<uint32_t>(status), 0, ErrorBody(status, message)};
}

// "2 s", "1.5 s".
std::string FormatSeconds(int ms) {
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    // Adding 1000 keeps leading zeros: for 1050 ms the rest 50 becomes "1050", then "050", then
    // "05" without its last zero, giving "1.05 s".
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text + " s";
}

}  // namespace

struct WorkerPool::Job {
  ClusterWork work;       // the request
  WorkerPool::Done done;  // called by the slot that ran it
};

struct WorkerPool::Slot {
  Slot(const std::string& program, const std::string& lexicon) : worker(program, lexicon) {}
  WorkerProcess worker;      // the slot's worker process, used by the slot thread only
  std::atomic<int> pid{-1};  // the worker's process id as others see it, -1 when none runs
  std::thread thread;        // runs Serve
};

WorkerPool::WorkerPool() = default;

WorkerPool::~WorkerPool() { Shutdown(); }

bool WorkerPool::Start(const PoolOptions& options, std::string* error) {
  options_ = options;
  for (int i = 0; i < options.workers; ++i) {
    slots_.push_back(std::make_unique<Slot>(options.program, options.lexiconDir));
  }
  // Each slot thread starts its own worker: a worker follows the thread that
  // started it (it ends when that thread ends), so no other thread may.
  std::mutex startMutex;
  std::condition_variable started;
  size_t reported = 0;
  std::string firstError;
  size_t launched = 0;
  for (auto& slot : slots_) {
    try {
      // The thread gets its own copy of the slot pointer because the loop moves on. The other
      // captures are locals of Start, which stay valid only because Start waits for every launched
      // thread to report.
      slot->thread = std::thread([&, s = slot.get()] {
        std::string reason;
        const bool ok = s->worker.Start(options_.startMs, &reason);
        s->pid = s->worker.pid();
        {
          std::lock_guard<std::mutex> lock(startMutex);
          if (!ok && firstError.empty())
            firstError = reason.empty() ? "the worker cannot start" : reason;
          ++reported;
          // Notifying under the lock keeps Start from returning, and destroying the condition
          // variable, while this thread is still using it.
          started.notify_all();
        }
        if (ok) Serve(s);
      });
    } catch (const std::system_error& e) {
      // No thread to be had (an address-space or task limit).
      std::lock_guard<std::mutex> lock(startMutex);
      if (firstError.empty()) firstError = std::string("cannot start a thread: ") + e.what();
      break;
    }
    ++launched;
  }
  {
    std::unique_lock<std::mutex> lock(startMutex);
    // Only threads that were really created are counted: if the third of four cannot be created,
    // two reports are awaited, not four.
    started.wait(lock, [&] { return reported == launched; });
  }
  if (firstError.empty()) return true;
  *error = firstError;
  // Slots that did start are already in Serve, so they must be stopped and joined before their
  // Slot objects are destroyed. stopping_ stays set, so the pool takes no jobs afterwards.
  Shutdown();
  slots_.clear();
  return false;
}

PoolAnswer WorkerPool::Submit(ClusterWork work, Done done) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->done = std::move(done);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return PoolAnswer::kStopping;
    // Running and waiting jobs share one limit: 4 slots and a queue of 64 take 68 jobs, and the
    // next is refused until one is finished.
    if (taken_ >= slots_.size() + options_.queueCapacity) return PoolAnswer::kQueueFull;
    ++taken_;
    queue_.push_back(std::move(job));
  }
  queued_.notify_one();
  return PoolAnswer::kTaken;
}

void WorkerPool::Finish(const std::shared_ptr<Job>& job, ClusterReply reply) {
  // The callback runs without mutex_, so it may call Submit, though its own job still counts as
  // taken until it returns. It must not call Shutdown, which would join the thread it runs on.
  job->done(std::move(reply));
  std::lock_guard<std::mutex> lock(mutex_);
  --taken_;
}

void WorkerPool::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (auto& slot : slots_) {
    // A thread already joined, or never created, is not joinable, so the destructor can call
    // Shutdown again.
    if (slot->thread.joinable()) slot->thread.join();
  }
}

size_t WorkerPool::queueLength() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

int WorkerPool::liveWorkers() const {
  int live = 0;
  for (const auto& slot : slots_) live += slot->pid > 0 ? 1 : 0;
  return live;
}

std::vector<int> WorkerPool::workerPids() const {
  std::vector<int> pids;
  for (const auto& slot : slots_) {
    const int pid = slot->pid;
    if (pid > 0) pids.push_back(pid);
  }
  return pids;
}

bool WorkerPool::EnsureWorker(Slot* slot, std::string* error) {
  if (slot->worker.Alive()) return true;
  // Cleared before the new start, so a dead worker is not counted as live while its replacement
  // comes up. The first starts, made in Start, do not raise restarts_.
  slot->pid = -1;
  if (!slot->worker.Start(options_.startMs, error)) return false;
  slot->pid = slot->worker.pid();
  ++restarts_;
  return true;
}

void WorkerPool::Serve(Slot* slot) {
  std::string error;
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (queue_.empty() && !stopping_) {
        if (queued_.wait_for(lock, kIdleCheck) == std::cv_status::timeout) {
          // A worker that died while idle is replaced before it is needed.
          lock.unlock();
          // The lock is released because a start may take up to startMs and would hold up Submit
          // and the other slots. A failure is ignored here: the next idle check or the next job
          // tries again.
          EnsureWorker(slot, &error);
          lock.lock();
        }
      }
      // Draining: what was queued before the stop is still answered.
      if (queue_.empty()) break;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // The worker may have died since the last idle check. If no new one starts, this job gets a
    // 503 and the slot lives on for the next.
    if (!EnsureWorker(slot, &error)) {
      Finish(job, Error(503, "no worker could be started: " + error));
      continue;
    }
    ++busy_;
    ClusterReply reply;
    std::string detail;
    const WorkerProcess::Outcome outcome =
        slot->worker.Run(job->work, options_.timeoutMs, &reply, &detail);
    --busy_;
    if (outcome == WorkerProcess::Outcome::kDied) {
      ++crashes_;
      reply = Error(500, "the worker process clustering this request " + detail +
                             "; the request was not clustered and the worker was replaced");
    } else if (outcome == WorkerProcess::Outcome::kTimedOut) {
      ++timeouts_;
      reply = Error(504, "the request took longer than the time limit of " +
                             FormatSeconds(options_.timeoutMs) + " and was stopped");
    }
    if (outcome != WorkerProcess::Outcome::kReplied) slot->pid = -1;
    Finish(job, std::move(reply));
    // The replacement is started after the answer is given, so the caller does not wait for it.
    if (outcome != WorkerProcess::Outcome::kReplied) EnsureWorker(slot, &error);
  }
  slot->worker.Stop();
  slot->pid = -1;
}

}  // namespace kelvocluster_server
