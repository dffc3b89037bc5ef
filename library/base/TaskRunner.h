// TaskRunner: threads that live longer than one step and lend themselves to
// a TaskTeam for its rounds, so that a build runs on threads (and their
// heaps) the library already has instead of starting threads of its own.
// The interface implements it with its worker threads (ScratchWorkers).
#ifndef KELVO_BASE_TASKRUNNER_H_
#define KELVO_BASE_TASKRUNNER_H_

#include <functional>

namespace kelvo {

class TaskRunner {
 public:
  using Job = std::function<void()>;

  virtual ~TaskRunner() = default;

  // Threads that may run lent jobs, the caller not counted (0: none, as in
  // a process forked from the one that started them).
  virtual int helpers() const = 0;
  // Has `job` run once on one of the helpers, before the work already
  // queued there, and returns without waiting for it. A job may run after
  // the step that lent it is over, so it holds what it needs itself; it
  // must not throw.
  virtual void Lend(Job job) = 0;
};

}  // namespace kelvo

#endif  // KELVO_BASE_TASKRUNNER_H_
