// The worker processes behind a bounded queue. Each worker has a slot
// thread of its own that takes the next queued request, hands it to its
// worker and gives the answer to the request's callback. A worker
// that dies is replaced by its slot: the request it held is answered 500,
// and one that runs past the time limit is killed and answered 504. A request is
// taken while fewer than workers + queueCapacity are taken and not yet
// answered (so a queue of 0 takes one per worker); beyond that it is
// refused at once, so the caller can answer 503.
#ifndef KELVOCLUSTER_SERVER_WORKERPOOL_H_
#define KELVOCLUSTER_SERVER_WORKERPOOL_H_

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WireFormat.h"

namespace kelvocluster_server {

// How the pool is made.
struct PoolOptions {
  std::string program;        // the server's executable, started as each worker
  std::string lexiconDir;     // the workers' lexicon
  int workers = 1;            // worker processes
  size_t queueCapacity = 64;  // requests that may wait for a worker
  int timeoutMs = 60000;      // the longest a worker may work on one request
  int startMs = 60000;        // the longest a worker may take to start
};

// What the pool did with a request.
enum class PoolAnswer {
  kTaken,      // the callback will get the answer (from the worker, or 500/504 about it)
  kQueueFull,  // no room in the queue
  kStopping,   // the pool is shutting down
};

class WorkerPool {
 public:
  WorkerPool();
  // Shuts down.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Starts every worker (side by side) and the slot threads. False, with
  // the first reason in `*error`, when a worker cannot start.
  bool Start(const PoolOptions& options, std::string* error);

  // Queues `work`; when taken, `done` is called once with its answer, on a
  // slot thread.
  using Done = std::function<void(ClusterReply reply)>;
  PoolAnswer Submit(ClusterWork work, Done done);

  // Answers everything queued, then stops the workers and the slot threads.
  // Safe to call twice.
  void Shutdown();

  // Figures for the metrics.
  size_t queueLength();  // requests waiting
  size_t queueCapacity() const { return options_.queueCapacity; }
  int busyWorkers() const { return busy_.load(); }    // workers on a request
  int liveWorkers() const;                            // workers running
  long restarts() const { return restarts_.load(); }  // workers replaced
  long timeouts() const { return timeouts_.load(); }  // requests over the time limit
  long crashes() const { return crashes_.load(); }    // workers that died on a request
  std::vector<int> workerPids() const;                // the running workers' process ids

 private:
  struct Job;
  struct Slot;
  // Gives `job` its answer.
  void Finish(const std::shared_ptr<Job>& job, ClusterReply reply);
  // A slot thread's loop.
  void Serve(Slot* slot);
  // Makes sure the slot's worker runs: reaps a dead one and starts a new
  // one. False, with the reason in `*error`, when it cannot start.
  bool EnsureWorker(Slot* slot, std::string* error);

  PoolOptions options_;
  std::mutex mutex_;                        // guards queue_, stopping_
  std::condition_variable queued_;          // a job was queued, or stopping_ set
  std::deque<std::shared_ptr<Job>> queue_;  // waiting requests, oldest first
  bool stopping_ = false;                   // no more jobs taken
  size_t taken_ = 0;                        // jobs taken and not yet answered
  std::vector<std::unique_ptr<Slot>> slots_;
  std::atomic<int> busy_{0};
  std::atomic<long> restarts_{0};
  std::atomic<long> timeouts_{0};
  std::atomic<long> crashes_{0};
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_WORKERPOOL_H_
