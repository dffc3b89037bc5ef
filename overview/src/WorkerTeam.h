// WorkerTeam: threads started once for a whole overview build and given
// every ParallelRanges loop of the thread that made the team, so that the
// many short loops of k-means do not each start and join their threads.
#ifndef KELVO_OVERVIEW_WORKERTEAM_H_
#define KELVO_OVERVIEW_WORKERTEAM_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo_overview {

class WorkerTeam {
 public:
  // Starts up to `threads` - 1 workers (fewer when the system gives no
  // more) and makes the team the current one of the calling thread until
  // it is destroyed. Teams nest: the latest made is current.
  explicit WorkerTeam(size_t threads);
  // Stops and joins the workers; the earlier team is current again.
  ~WorkerTeam();
  WorkerTeam(const WorkerTeam&) = delete;
  WorkerTeam& operator=(const WorkerTeam&) = delete;

  // The calling thread's current team, or nullptr. A worker has none.
  static WorkerTeam* Current();

  // Whether Run can take a loop now: false while a Run is under way (a
  // loop started from within a loop's body).
  bool Idle() const { return !running_; }

  // Calls body(part, n * part / parts, n * (part + 1) / parts) once for
  // every part of 0..parts-1, part 0 on the calling thread and the others
  // on whichever thread of the team is free first (the caller too).
  // Returns when every part has ended; then rethrows the first exception
  // of a part, in part order. Only the thread that made the team calls it.
  void Run(size_t n, size_t parts,
           const std::function<void(size_t part, size_t begin, size_t end)>& body);

 private:
  // One loop handed to the team.
  struct Loop {
    const std::function<void(size_t, size_t, size_t)>* body;
    size_t n;
    size_t parts;
    size_t next = 1;      // the first part nobody has taken (part 0 is the caller's)
    size_t finished = 0;  // parts that have ended
    std::vector<std::exception_ptr> failed;  // per part what it threw
  };

  // Takes parts of `loop` until none is left; `lock` holds mutex_ on entry
  // and on return.
  void TakeParts(Loop* loop, std::unique_lock<std::mutex>* lock);
  // A worker: waits for loops and takes their parts until the team stops.
  void Work();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;   // workers: a loop came or the team stops
  std::condition_variable ended_;  // the caller: a part ended or a worker left a loop
  Loop* loop_ = nullptr;           // the loop under way, or nullptr
  size_t generation_ = 0;          // counts the loops handed out
  size_t inside_ = 0;              // workers taking parts of loop_
  bool stopping_ = false;
  bool running_ = false;  // a Run is under way
  WorkerTeam* previous_;  // the team current before this one
};

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_WORKERTEAM_H_
