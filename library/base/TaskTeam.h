// TaskTeam: a fixed set of threads, the calling one among them, that runs
// rounds of numbered tasks for the length of one step (a build's feature
// selection). A team of one starts no thread and runs every task on the
// calling thread. Given a TaskRunner, the team starts no thread either: the
// runner's threads join each round as they come free, and the caller takes
// whatever tasks none of them has reached, so a round never waits for a
// helper busy elsewhere.
//
// Tasks of a round are handed out in ascending number to whichever thread is
// free, so a task must touch only what its number and its member (the
// thread's place in the team, for per-thread scratch) give it. Nothing a task
// throws leaves its thread: the exception of the lowest-numbered failing task
// is rethrown on the calling thread once the round has ended (the library's
// error policy, base/Status.h, then turns a std::bad_alloc into the export's
// memory message).
#ifndef KELVO_BASE_TASKTEAM_H_
#define KELVO_BASE_TASKTEAM_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "base/Mutex.h"
#include "base/TaskRunner.h"

namespace kelvo {

class TaskTeam {
 public:
  // (task number, member) of one task.
  using Task = std::function<void(size_t task, int member)>;

  // A team of `threads` threads in all, the caller included (1 or less: the
  // caller alone); fewer when the system gives no more threads.
  explicit TaskTeam(int threads);
  // A team of at most `threads` threads, the caller included, whose other
  // members are `runner`'s threads (none when it has none); `runner` must
  // outlive the team. With a null runner, as TaskTeam(threads).
  TaskTeam(int threads, TaskRunner* runner);
  TaskTeam(const TaskTeam&) = delete;
  TaskTeam& operator=(const TaskTeam&) = delete;
  // Ends and joins the threads.
  ~TaskTeam();

  // Threads that run tasks, the caller included; members are 0..size()-1,
  // the caller 0.
  int size() const { return helpers_ + 1; }

  // Runs task(k, member) once for every k in [0, count) and returns when all
  // have ended. After a task throws, tasks not yet handed out are skipped and
  // the exception of the lowest-numbered failing task is rethrown here.
  void Run(size_t count, const Task& task);

 private:
  // One round, shared with the helpers: one that comes after the caller
  // closed it leaves without touching the tasks, which may be gone.
  struct Round {
    const Task* task = nullptr;
    size_t count = 0;
    std::atomic<size_t> next{0};  // the next task number to hand out
    Mutex mutex;
    std::condition_variable left;  // the last helper left a closed round
    // All tasks ended or handed out, the caller waits.
    bool closed GUARDED_BY(mutex) = false;
    int active GUARDED_BY(mutex) = 0;              // helpers inside the round
    std::exception_ptr failure GUARDED_BY(mutex);  // the lowest-numbered failing task's
    size_t failedTask GUARDED_BY(mutex) = 0;       // its number
  };

  // An own thread's life: waits for a round, helps with it.
  void Serve(int member);
  // A helper's part of a round: none once it is closed.
  static void Help(Round& round, int member) noexcept;
  // Takes tasks of the round until none is left.
  static void Share(Round& round, int member);

  TaskRunner* runner_ = nullptr;           // lends the helpers, or null: own threads
  int helpers_ = 0;                        // members besides the caller
  Mutex mutex_;                            // own threads: the current round
  std::condition_variable started_;        // a round began, or the team ends
  uint64_t round_ GUARDED_BY(mutex_) = 0;  // rounds begun
  bool stopping_ GUARDED_BY(mutex_) = false;
  std::shared_ptr<Round> current_ GUARDED_BY(mutex_);  // the round own threads help with
  std::vector<std::thread> threads_;                   // own threads, members 1..size()-1
};

}  // namespace kelvo

#endif  // KELVO_BASE_TASKTEAM_H_
