// The server's handle on one worker process: starts it (the server's own
// program with --worker-fd, on one end of a socket pair), hands it one
// request at a time and waits for the answer with a deadline, and tells how
// it ended when it dies. When a worker dies, its private working directory
// is removed here, since it could not do so itself.
#ifndef KELVOCLUSTER_SERVER_WORKERPROCESS_H_
#define KELVOCLUSTER_SERVER_WORKERPROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "WireFormat.h"

namespace kelvocluster_server {

class WorkerProcess {
 public:
  // How a request went.
  enum class Outcome {
    kReplied,   // the worker answered
    kDied,      // the worker ended (or broke the protocol) before it answered
    kTimedOut,  // no answer before the deadline; the worker was killed
  };

  // `program` is the server's executable; `lexiconDir` the worker's lexicon.
  WorkerProcess(std::string program, std::string lexiconDir)
      : program_(std::move(program)), lexiconDir_(std::move(lexiconDir)) {}
  // Stops the worker (see Stop).
  ~WorkerProcess();
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // Starts a worker and waits up to `startMs` for it to load the lexicon.
  // False, with the reason in `*error`, when it cannot start.
  bool Start(int startMs, std::string* error);

  // Whether a worker runs and is idle and well: false once it has died,
  // also while nothing was asked of it (then it is reaped and cleaned up).
  bool Alive();

  // Sends `work` and waits up to `timeoutMs` for the reply. On kDied and
  // kTimedOut `*detail` says how the worker ended; it is reaped and no
  // longer alive.
  Outcome Run(const ClusterWork& work, int timeoutMs, ClusterReply* reply, std::string* detail);

  // Closes the socket, which asks the worker to end, and waits for it
  // (killing it after `graceMs`).
  void Stop(int graceMs = 5000);

  pid_t pid() const { return pid_; }

 private:
  // Kills the worker (at once when `kill`, else when it has not ended after a
  // moment), reaps it and removes its directory;
  // returns how it ended.
  std::string Reap(bool kill);
  // Sends all of `data` before `deadlineMs` (a monotonic time in ms).
  bool SendAll(const std::string& data, long long deadlineMs, bool* late);
  bool SendAll(const char* data, size_t size, long long deadlineMs, bool* late);
  // Receives one frame before `deadlineMs`.
  bool ReceiveFrame(long long deadlineMs, FrameKind* kind, std::string* payload, bool* late);

  std::string program_;     // the server's executable
  std::string lexiconDir_;  // passed to the worker
  pid_t pid_ = -1;          // the worker, -1 when none runs
  int socket_ = -1;         // our end of the socket pair (non-blocking)
  std::string workdir_;     // the worker's private working directory, from its kReady frame
};

// A monotonic clock in milliseconds.
long long MonotonicMs();

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_WORKERPROCESS_H_
