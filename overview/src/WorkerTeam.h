// WorkerTeam: the library's TaskTeam started once for a whole overview build
// and handed to every ParallelRanges loop of it, so that the many short
// loops of k-means do not each start and join their threads.
#ifndef KELVO_OVERVIEW_WORKERTEAM_H_
#define KELVO_OVERVIEW_WORKERTEAM_H_

#include <cstddef>
#include <functional>

#include "base/TaskTeam.h"

namespace kelvo_overview {

class WorkerTeam {
 public:
  // Starts up to `threads` - 1 threads (fewer when the system gives no
  // more); the thread that makes the team is its last member.
  explicit WorkerTeam(size_t threads);
  WorkerTeam(const WorkerTeam&) = delete;
  WorkerTeam& operator=(const WorkerTeam&) = delete;

  // The threads asked for (at least 1): the loops cut their work by it, so
  // that the parts, and with them the results, do not depend on how many
  // threads the system gave.
  size_t threads() const { return threads_; }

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
  size_t threads_;
  kelvo::TaskTeam team_;
  bool running_ = false;  // a Run is under way; only the maker's thread reads or writes it
};

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_WORKERTEAM_H_
