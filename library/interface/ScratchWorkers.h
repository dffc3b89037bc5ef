// ScratchWorkers: worker threads, each with a scratch engine of its own, that
// run tasks the library's calling thread posts. While the calling thread
// waits for a task it runs queued ones itself with its own scratch engine,
// so count() + 1 threads share the work. A task touches only the engine it
// is given and what it owns; the main engine, the log and the result file
// stay with the calling thread. The engines share one lexicon, which is
// only read. Worker engines never write index block files: their tasks are
// kept below one block (CondenseTextPipeline.cpp asserts it for condensing,
// ResultReport.cpp checks it per cluster for labelling). The workers are
// also the main engine's build team's helpers (TaskRunner): a build runs on
// these threads and their heaps rather than on threads of its own.
//
// Fork: no worker runs while the process forks. Every live set of workers
// finishes its queued tasks and joins its threads before a fork (keeping
// its engines), and starts them again afterwards in the parent; in the
// child none runs (count() 0) until Start, and its lock and condition
// variables are as free as in a process that never had threads, since no
// thread held or slept on them at the fork. The library's fork handlers
// (interface/ExportGuard.cpp) call the three fork functions below.
#ifndef KELVO_INTERFACE_SCRATCHWORKERS_H_
#define KELVO_INTERFACE_SCRATCHWORKERS_H_

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "base/Mutex.h"
#include "base/TaskRunner.h"
#include "engine/CParserCore.h"

namespace kelvo {

class ScratchWorkers final : public TaskRunner {
 public:
  using Task = std::function<void(CParserCore&)>;

  ScratchWorkers();
  ScratchWorkers(const ScratchWorkers&) = delete;
  ScratchWorkers& operator=(const ScratchWorkers&) = delete;
  ~ScratchWorkers() override;

  // Stops any running workers, then starts `count` (0 for none), each with
  // an engine that shares `lexicon`'s lexicon (initialised); fewer when the
  // system gives no more threads. False, with no worker running, when
  // `lexicon` has none.
  bool Start(int count, const CParserCore& lexicon);
  // Lets the workers finish the queued tasks, then joins them and drops
  // their engines.
  void Stop();
  // The running workers (none in a forked child until Start).
  int count() const { return static_cast<int>(threads_.size()); }

  // Before a fork: every live set of workers finishes its queued tasks and
  // joins its threads. Held until one of the two after-fork calls.
  static void StopAllBeforeFork();
  // After a fork, in the parent: the threads start again on their engines.
  static void StartAllAfterForkInParent();
  // After a fork, in the child: none runs until Start.
  static void KeepAllStoppedInChild();

  // Gives the free memory of every heap back to the system where the C
  // library can (glibc's per-thread heaps keep what their threads freed),
  // so that a large step on the calling thread does not add to what the
  // idle workers hold. Only when workers run; a no-op elsewhere.
  void GiveBackMemory() const;

  // TaskRunner: the running workers lend themselves to a build's team.
  int helpers() const override { return count(); }
  // Queues `job` ahead of every queued task and wakes a sleeping worker for
  // it; it runs on a worker without its engine (or on a waiting caller).
  void Lend(Job job) override;

  // Queues a task; a worker (or a waiting caller) runs it with its engine.
  void Post(Task task);
  // Returns once `done()` is true, running queued tasks with `own` while it
  // waits. `done` is read under the queue's lock after every finished task,
  // so it may read what tasks publish with release stores.
  void WaitUntil(const std::function<bool()>& done, CParserCore& own);

 private:
  // Joins the threads after the queued tasks; keeps the engines.
  void Join();
  // Starts one thread per kept engine (fewer when the system gives no
  // more); only while none runs.
  void Launch();
  void Work(CParserCore& engine);
  // Runs a task, swallowing what it throws (tasks keep their own failures).
  static void Run(Task& task, CParserCore& engine) noexcept;

  Mutex mutex_;
  std::condition_variable queued_;    // a task was posted, or stop
  std::condition_variable finished_;  // a task finished
  std::deque<Task> tasks_ GUARDED_BY(mutex_);
  bool stopping_ GUARDED_BY(mutex_) = false;
  // Threads asleep on queued_, and callers asleep on finished_: a wake-up
  // (a system call) is sent only when someone waits for it.
  int idle_ GUARDED_BY(mutex_) = 0;
  int waiting_ GUARDED_BY(mutex_) = 0;
  // Changed only by the thread that starts and stops the workers (and by
  // the fork handlers, while no export runs).
  std::vector<std::unique_ptr<CParserCore>> engines_;
  std::vector<std::thread> threads_;
};

}  // namespace kelvo

#endif  // KELVO_INTERFACE_SCRATCHWORKERS_H_
