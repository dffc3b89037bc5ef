// WorkerTeam: the library's TaskTeam started once for a whole overview build
// and given every ParallelRanges loop of the thread that made it, so that
// the many short loops of k-means do not each start and join their threads.
#ifndef KELVO_OVERVIEW_WORKERTEAM_H_
#define KELVO_OVERVIEW_WORKERTEAM_H_

#include <cstddef>
#include <functional>

#include "base/TaskTeam.h"

namespace kelvo_overview {

class WorkerTeam {
 public:
  // Starts up to `threads` - 1 threads (fewer when the system gives no
  // more) and makes the team the current one of the calling thread until
  // it is destroyed. Teams nest: the latest made is current.
  explicit WorkerTeam(size_t threads);
  // Joins the threads; the earlier team is current again.
  ~WorkerTeam();
  WorkerTeam(const WorkerTeam&) = delete;
  WorkerTeam& operator=(const WorkerTeam&) = delete;

  // The calling thread's current team, or nullptr. A team's thread has none.
  static WorkerTeam* Current();

  // Whether Run can take a loop now: false while a Run is under way (a
  // loop started from within a loop's body).
  bool Idle() const { return !running_; }

  // Calls body(part, n * part / parts, n * (part + 1) / parts) once for
  // every part of 0..parts-1 on whichever thread of the team is free first,
  // the caller among them, and returns when every part has ended. After a
  // part throws, parts not yet begun are skipped and the exception of the
  // lowest failing part is rethrown. Only the thread that made the team
  // calls it.
  void Run(size_t n, size_t parts,
           const std::function<void(size_t part, size_t begin, size_t end)>& body);

 private:
  kelvo::TaskTeam team_;
  bool running_ = false;  // a Run is under way
  WorkerTeam* previous_;  // the team current before this one
};

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_WORKERTEAM_H_
