/*
 * Diverts descriptor 1 into a log file by way of a pipe or pseudo-terminal and a reading thread.
 * Start sets up descriptors and listeners before the thread exists, and Stop joins it before
 * closing them, so they need no lock. The thread's end depends on descriptor 1 holding the last
 * write end: pointing it elsewhere is what ends the input.
 */
#include "LibraryOutputCapture.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>

namespace kelvocluster {

namespace {

// Points descriptor 1 at /dev/null.
void StdoutToNull() {
  // Text still buffered belongs to the old destination, so it is flushed before the descriptor
  // changes.
  fflush(stdout);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, 1);
    close(null);
  }
}

// Opens a pseudo-terminal in raw mode: `*master` to read, `*slave` to write.
bool OpenTerminalPair(int* master, int* slave) {
  const int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) return false;
  char name[128];
  if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
    close(m);
    return false;
  }
  const int s = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s < 0) {
    close(m);
    return false;
  }
  termios mode;
  if (tcgetattr(s, &mode) == 0) {
    // Raw mode turns off output processing, which could otherwise turn a line feed into a carriage
    // return and line feed.
    cfmakeraw(&mode);
    tcsetattr(s, TCSANOW, &mode);
  }
  *master = m;
  *slave = s;
  return true;
}

}  // namespace

LibraryOutputCapture::LibraryOutputCapture() {
  fflush(stdout);
  setvbuf(stdout, nullptr, _IONBF, 0);
  // The lower bound of 3 keeps the copy off the standard descriptors, even when one of them is
  // closed.
  realStdout_ = fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (realStdout_ < 0) realStdout_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
}

LibraryOutputCapture::~LibraryOutputCapture() {
  Stop();
  if (realStdout_ >= 0) close(realStdout_);
}

void LibraryOutputCapture::Start(const std::string& logPath, bool asTerminal, IndexListener onIndex,
                                 IdleListener onIdle) {
  Stop();
  int fds[2];
  log_ = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const bool terminal = log_ >= 0 && asTerminal && OpenTerminalPair(&fds[0], &fds[1]);
  // The pipe is made only when no terminal was wanted or none could be had, so `fds` is filled by
  // exactly one of the two.
  if (log_ < 0 || (!terminal && pipe2(fds, O_CLOEXEC) != 0)) {
    if (log_ >= 0) close(log_);
    log_ = -1;
    StdoutToNull();
    return;
  }
  fflush(stdout);
  dup2(fds[1], 1);
  // Left open, this second write end would keep the thread from seeing the end of input, and Stop
  // would wait in join.
  close(fds[1]);
  pipe_ = fds[0];
  onIndex_ = std::move(onIndex);
  onIdle_ = std::move(onIdle);
  // The thread never takes the stop signals: their handler runs on the main
  // thread, which then is not inside the library.
  sigset_t block, previous;
  sigemptyset(&block);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&block, sig);
  // A new thread inherits the signal mask, so the signals are blocked just around its creation and
  // the caller's mask is restored after.
  pthread_sigmask(SIG_BLOCK, &block, &previous);
  thread_ = std::thread(&LibraryOutputCapture::Drain, this);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void LibraryOutputCapture::Stop() {
  StdoutToNull();  // closes the pipe's write end: the thread sees end of file
  if (thread_.joinable()) thread_.join();
  if (pipe_ >= 0) close(pipe_);
  if (log_ >= 0) close(log_);
  pipe_ = -1;
  log_ = -1;
}

void LibraryOutputCapture::Drain() {
  std::string token;  // the characters since the last carriage return or line feed
  char buffer[4096];
  for (;;) {
    pollfd waiting{pipe_, POLLIN, 0};
    const int ready = poll(&waiting, 1, 200);
    if (ready == 0) {
      if (onIdle_) onIdle_();
      continue;
    }
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const ssize_t n = read(pipe_, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR)) break;  // a terminal ends with EIO
    if (n < 0) continue;
    ssize_t written = 0;
    while (written < n) {
      const ssize_t w = write(log_, buffer + written, static_cast<size_t>(n - written));
      // A failed write drops the rest of this chunk from the log, but the scan for indexes below
      // still sees it.
      if (w <= 0) break;
      written += w;
    }
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == '\r' || c == '\n') {
        // Only digits ended by a carriage return count: "12\r" reports 12, "12\n" nothing. At most
        // nine digits fit even a 32-bit long. The token outlives a read, so "1" and then "2\r"
        // also give 12.
        if (c == '\r' && !token.empty() && token.size() < 10 && onIndex_) {
          bool digits = true;
          for (char d : token) digits = digits && isdigit(static_cast<unsigned char>(d));
          if (digits) onIndex_(std::stol(token));
        }
        token.clear();
      } else if (token.size() < 16) {
        token.push_back(c);
      }
    }
  }
}

}  // namespace kelvocluster
