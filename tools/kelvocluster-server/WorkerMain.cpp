#include "WorkerMain.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "ClusterJob.h"
#include "ClusterSession.h"
#include "KelvoOverview.h"
#include "PrivateWorkdir.h"
#include "WireFormat.h"

namespace kelvocluster_server {

namespace {

constexpr int kExitCannotStart = 3;
constexpr int kExitBroken = 4;

// Ends the worker when the server goes, however it goes; the working
// directory's SIGTERM handler then removes the directory.
bool FollowParent(pid_t parent) {
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return false;
  return getppid() == parent;
}

// What the library prints goes nowhere: the server's output is its log.
void SilenceStandardOutput() {
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull >= 0) {
    dup2(devNull, 1);
    close(devNull);
  }
}

}  // namespace

int RunWorker(int fd, const std::string& lexiconDir) {
  const pid_t parent = getppid();
  std::string error;
  kelvocluster::PrivateWorkdir workdir;
  if (!workdir.Create(lexiconDir, false, &error)) {
    WriteFrame(fd, FrameKind::kFailed, error, &error);
    return kExitCannotStart;
  }
  // Ctrl-C at a terminal reaches the whole process group: the server
  // decides when its workers end.
  signal(SIGINT, SIG_IGN);
  if (!FollowParent(parent)) return kExitBroken;
  SilenceStandardOutput();
  if (chdir(workdir.path().c_str()) != 0) {
    WriteFrame(fd, FrameKind::kFailed, workdir.path() + ": " + strerror(errno), &error);
    return kExitCannotStart;
  }
  // The worker's one library session. The lexicon is loaded before the
  // worker says it is ready, so a server with a broken lexicon stops at
  // start with the reason.
  kelvocluster::ClusterSession session;
  std::string message;
  if (!session.Start(&message)) {
    WriteFrame(fd, FrameKind::kFailed,
               "the library cannot start: " + message + " (lexicon folder " + lexiconDir + ")",
               &error);
    return kExitCannotStart;
  }
  std::unique_ptr<kelvo_overview::Overview> overview =
      kelvo_overview::Overview::Open(lexiconDir, &error);
  if (!overview) {
    WriteFrame(fd, FrameKind::kFailed, "the overview cannot start: " + error, &error);
    return kExitCannotStart;
  }
  if (!WriteFrame(fd, FrameKind::kReady, workdir.path(), &error)) return kExitBroken;
  ClusterJob job(workdir.path(), lexiconDir, &session, overview.get());
  for (;;) {
    FrameKind kind;
    uint64_t size = 0;
    if (!ReadFrameHeader(fd, &kind, &size, &error)) return error.empty() ? 0 : kExitBroken;
    std::string prefix(kWorkPrefixSize, '\0');
    RequestLimits limits;
    uint64_t bodySize = 0;
    if (kind != FrameKind::kRequest || size < kWorkPrefixSize ||
        !ReadFrameBytes(fd, prefix.data(), prefix.size(), &error) ||
        !DecodeWorkPrefix(prefix, size, &limits, &bodySize)) {
      return kExitBroken;
    }
    // The body is read as the request's reader wants it, while the server
    // still receives it from the client. Its buffer is left unset: every
    // byte is read into it before it is used.
    const size_t length = static_cast<size_t>(bodySize);
    std::unique_ptr<char[]> body(new (std::nothrow) char[length == 0 ? 1 : length]);
    if (!body) {
      // No room for the body: it is read past and answered for.
      char piece[64 * 1024];
      for (size_t left = length; left > 0;) {
        const size_t n = left < sizeof piece ? left : sizeof piece;
        if (!ReadFrameBytes(fd, piece, n, &error)) return kExitBroken;
        left -= n;
      }
      if (!WriteFrame(fd, FrameKind::kReply, EncodeReply(OutOfMemory()), &error)) {
        return kExitBroken;
      }
      continue;
    }
    size_t received = 0;
    bool broken = false;
    const ArrivingBody arriving{body.get(), length, [&](size_t wanted) {
                                  while (received < wanted && !broken) {
                                    const ssize_t n =
                                        read(fd, body.get() + received, length - received);
                                    if (n > 0) {
                                      received += static_cast<size_t>(n);
                                    } else if (n == 0 || errno != EINTR) {
                                      broken = true;
                                    }
                                  }
                                  return received;
                                }};
    const ClusterReply reply = job.Run(limits, arriving);
    // The rest of a body the reader did not need ends the frame.
    if (arriving.arrive(length) < length) return kExitBroken;
    if (!WriteFrame(fd, FrameKind::kReply, EncodeReply(reply), &error)) return kExitBroken;
    if (job.broken()) return kExitBroken;
  }
}

}  // namespace kelvocluster_server
