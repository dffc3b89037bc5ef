/*
 * Runs a program as a child process and exchanges frames with it over a non-blocking stream
 * socket. Start spawns the child and waits for its first frame; Run then sends a request and reads
 * the answer through SendAll and ReceiveFrame, which wait in poll against an absolute deadline.
 * Both report a missed deadline through `late`, from which the callers decide whether to kill the
 * child at once or give it a moment. pid_, socket_ and workdir_ describe one child and are reset
 * together by Stop or Reap, so Run needs a successful Start before it.
 */
#include "WorkerProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

extern char** environ;

namespace kelvocluster_server {

namespace {

// The descriptor number of the socket in the worker.
constexpr int kWorkerFd = 3;
// How long a worker whose socket broke may take to end by itself.
constexpr long long kReapGraceMs = 2000;
// What a worker's directory is called (see PrivateWorkdir).
constexpr char kWorkdirMark[] = "/kelvocluster-";

// The result is a phrase that callers put after words of their own: SIGKILL gives "ended by signal
// 9 (Killed)", a plain exit "exited with status 1". sigdescr_np returns null for a number it does
// not know, and the brackets are then left out.
std::string DescribeStatus(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const char* name = sigdescr_np(sig);
    return "ended by signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
  }
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  return "ended";
}

// Waits up to `ms` for `fd` to be ready for `events`; false on timeout.
bool WaitFor(int fd, short events, long long deadlineMs, bool* late) {
  // The time left is worked out anew in each round, so an interrupted poll does not extend the
  // wait. One poll is capped at 1000000 ms to fit its int argument; a longer wait just takes more
  // rounds. `late` is set only here, which keeps a timeout apart from a failed poll.
  for (;;) {
    const long long left = deadlineMs - MonotonicMs();
    if (left <= 0) {
      *late = true;
      return false;
    }
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, static_cast<int>(left > 1000000 ? 1000000 : left));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

}  // namespace

// Steps of the wall clock do not move this time, so deadlines can be compared with it. 5 s and
// 250000000 ns give 5250.
long long MonotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

WorkerProcess::~WorkerProcess() { Stop(); }

bool WorkerProcess::Start(int startMs, std::string* error) {
  // One object holds one worker: the old one must be gone before pid_ and socket_ are overwritten.
  if (pid_ > 0) Stop();
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    *error = std::string("socketpair: ") + strerror(errno);
    return false;
  }
  const std::string fdText = std::to_string(kWorkerFd);
  std::vector<std::string> args = {program_, "--worker-fd", fdText, "--lexicon", lexiconDir_};
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must stay unchanged until posix_spawn
  // has returned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], kWorkerFd);
  // Client connections and the listening socket stay with the server.
  posix_spawn_file_actions_addclosefrom_np(&actions, kWorkerFd + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  // A blocked mask and ignored signals would pass through exec. The server blocks its stop signals
  // and ignores SIGPIPE, so the worker gets an empty mask and default handling instead.
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The worker's end must not stay open here, or its death would never show as end of stream on
  // our end.
  close(pair[1]);
  // posix_spawn returns the error number itself, so strerror takes `spawned` and not errno.
  if (spawned != 0) {
    close(pair[0]);
    *error = "cannot start " + program_ + ": " + strerror(spawned);
    return false;
  }
  pid_ = pid;
  socket_ = pair[0];
  // Large requests pass in fewer rounds (the kernel caps the size).
  const int buffer = 4 << 20;
  setsockopt(socket_, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  // Without O_NONBLOCK, send and recv could block past the deadline; with it they return EAGAIN
  // and the wait moves to WaitFor.
  fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);

  FrameKind kind;
  std::string payload;
  bool late = false;
  if (!ReceiveFrame(MonotonicMs() + startMs, &kind, &payload, &late)) {
    *error = late ? "the worker did not start in time" : "the worker " + Reap(false);
    // A late worker may still be loading, so it is killed. In the other case building the message
    // has already reaped it.
    if (late) Reap(true);
    return false;
  }
  if (kind != FrameKind::kReady) {
    *error = kind == FrameKind::kFailed ? payload : "the worker sent an unexpected frame";
    // A worker that reported its failure gets a moment to end by itself; one that sent a wrong
    // frame is killed at once.
    Reap(kind != FrameKind::kFailed);
    return false;
  }
  // Stored only after kReady, so the failures above reap with an empty workdir_ and delete
  // nothing.
  workdir_ = payload;
  return true;
}

bool WorkerProcess::Alive() {
  if (pid_ <= 0) return false;
  pollfd p{socket_, POLLIN, 0};
  // An idle worker sends nothing: anything readable is its end.
  if (poll(&p, 1, 0) == 0) return true;
  // A hang-up, unasked data and a failed poll all end here, and the worker is killed even if it
  // still runs.
  Reap(true);
  return false;
}

WorkerProcess::Outcome WorkerProcess::Run(const ClusterWork& work, int timeoutMs,
                                          ClusterReply* reply, std::string* detail) {
  // One deadline covers sending and receiving together, so a slow send leaves less time for the
  // answer.
  const long long deadline = MonotonicMs() + timeoutMs;
  bool late = false;
  FrameKind kind;
  std::string answer;
  const std::string prefix = EncodeWorkPrefix(work);
  // The header announces prefix and body as one payload, but they are sent separately, which saves
  // joining a large body into another string.
  if (SendAll(FrameHeader(FrameKind::kRequest, prefix.size() + work.bodySize()), deadline, &late) &&
      SendAll(prefix, deadline, &late) && SendAll(work.body, deadline, &late) &&
      ReceiveFrame(deadline, &kind, &answer, &late)) {
    if (kind == FrameKind::kReply && DecodeReply(answer, reply)) return Outcome::kReplied;
    *detail = "sent a damaged reply and was " + Reap(true);
    return Outcome::kDied;
  }
  // `late` tells a worker that is still busy, which must be killed, from one whose socket broke
  // and which is probably ending already.
  if (late) {
    *detail = Reap(true);
    return Outcome::kTimedOut;
  }
  *detail = Reap(false);
  return Outcome::kDied;
}

void WorkerProcess::Stop(int graceMs) {
  if (pid_ <= 0) return;
  // Closing only the write half gives the worker end of input while its exit is awaited.
  shutdown(socket_, SHUT_WR);
  const long long deadline = MonotonicMs() + graceMs;
  while (MonotonicMs() < deadline) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    // ECHILD means there is no such child left to wait for, so it counts as ended.
    if (done == pid_ || (done < 0 && errno == ECHILD)) {
      pid_ = -1;
      break;
    }
    usleep(10000);
  }
  if (pid_ > 0) {
    Reap(true);
    return;
  }
  // A worker that ended within the grace time is not cleaned up after: its path is forgotten here,
  // while Reap deletes the directory.
  close(socket_);
  socket_ = -1;
  workdir_.clear();
}

std::string WorkerProcess::Reap(bool killIt) {
  if (pid_ <= 0) return "ended";
  int status = 0;
  pid_t done = 0;
  if (!killIt) {
    // A worker whose socket broke is ending; one that is not after a
    // moment is killed, so that the slot never waits on it.
    const long long deadline = MonotonicMs() + kReapGraceMs;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && MonotonicMs() < deadline) {
      usleep(5000);
    }
    killIt = done == 0;
  }
  if (killIt) {
    // A child not yet waited for keeps its pid, so the signal cannot hit an unrelated process.
    kill(pid_, SIGKILL);
    do {
      done = waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
  }
  const std::string how = done == pid_ ? DescribeStatus(status) : "ended";
  pid_ = -1;
  close(socket_);
  socket_ = -1;
  // The path came from the worker, so the recursive delete runs only if it contains the mark:
  // "/tmp/kelvocluster-x" is removed, "/tmp" is not. This comes after the wait, when the worker
  // can no longer write there.
  if (!workdir_.empty() && workdir_.find(kWorkdirMark) != std::string::npos) {
    std::error_code ignored;
    std::filesystem::remove_all(workdir_, ignored);
  }
  workdir_.clear();
  return how;
}

bool WorkerProcess::SendAll(const std::string& data, long long deadlineMs, bool* late) {
  return SendAll(data.data(), data.size(), deadlineMs, late);
}

bool WorkerProcess::SendAll(const char* data, size_t size, long long deadlineMs, bool* late) {
  size_t at = 0;
  while (at < size) {
    // send may take only part of the data, hence `at`. MSG_NOSIGNAL turns a closed peer into an
    // EPIPE error instead of a SIGPIPE.
    const ssize_t n = send(socket_, data + at, size - at, MSG_NOSIGNAL);
    if (n > 0) {
      at += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(socket_, POLLOUT, deadlineMs, late)) return false;
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool WorkerProcess::ReceiveFrame(long long deadlineMs, FrameKind* kind, std::string* payload,
                                 bool* late) {
  char header[kFrameHeaderSize];
  uint64_t size = 0;
  bool haveHeader = false;
  size_t at = 0;
  for (;;) {
    // The same loop reads the header and then the payload; `at` counts within the current part and
    // restarts at 0 between them. An empty payload leaves nothing wanted, so the frame completes
    // without another recv.
    char* into = haveHeader ? payload->data() + at : header + at;
    const size_t want = (haveHeader ? payload->size() : sizeof header) - at;
    if (want == 0) {
      if (haveHeader) return true;
      if (!ParseFrameHeader(header, kind, &size)) return false;
      haveHeader = true;
      payload->assign(static_cast<size_t>(size), '\0');
      at = 0;
      continue;
    }
    const ssize_t n = recv(socket_, into, want, 0);
    if (n > 0) {
      at += static_cast<size_t>(n);
    } else if (n == 0) {
      // End of stream, even in mid-frame, is a failure with `late` left false.
      return false;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(socket_, POLLIN, deadlineMs, late)) return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

}  // namespace kelvocluster_server
