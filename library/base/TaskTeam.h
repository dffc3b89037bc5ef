// TaskTeam: a fixed set of threads, the calling one among them, that runs
// rounds of numbered tasks for the length of one step (a build's feature
// selection). A team of one starts no thread and runs every task on the
// calling thread.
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
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo {

class TaskTeam {
 public:
  // (task number, member) of one task.
  using Task = std::function<void(size_t task, int member)>;

  // A team of `threads` threads in all, the caller included (1 or less: the
  // caller alone); fewer when the system gives no more threads.
  explicit TaskTeam(int threads);
  TaskTeam(const TaskTeam&) = delete;
  TaskTeam& operator=(const TaskTeam&) = delete;
  // Ends and joins the threads.
  ~TaskTeam();

  // Threads that run tasks, the caller included; members are 0..size()-1,
  // the caller 0.
  int size() const { return static_cast<int>(threads_.size()) + 1; }

  // Runs task(k, member) once for every k in [0, count) and returns when all
  // have ended. After a task throws, tasks not yet handed out are skipped and
  // the exception of the lowest-numbered failing task is rethrown here.
  void Run(size_t count, const Task& task);

 private:
  // A worker's life: waits for a round, shares its tasks, reports its end.
  void Serve(int member);
  // Takes tasks of the current round until none is left.
  void Share(int member);

  std::mutex mutex_;
  std::condition_variable started_;   // a round began, or the team ends
  std::condition_variable finished_;  // the last worker left a round
  uint64_t round_ = 0;                // rounds begun
  bool stopping_ = false;
  int busy_ = 0;                      // workers not yet done with the round
  const Task* task_ = nullptr;        // the round's tasks
  size_t count_ = 0;                  // the round's task count
  std::atomic<size_t> next_{0};       // the next task number to hand out
  std::exception_ptr failure_;        // the lowest-numbered failing task's
  size_t failedTask_ = 0;             // its number
  std::vector<std::thread> threads_;  // members 1..size()-1
};

}  // namespace kelvo

#endif  // KELVO_BASE_TASKTEAM_H_
