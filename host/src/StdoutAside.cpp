/*
 * Swaps descriptor 1 for a log file and back.
 */
#include "StdoutAside.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace kelvo_host {

bool StdoutAside::Divert(const std::string& logPath) {
  if (saved_ >= 0) return true;
  // Text still buffered belongs to the real output, so it must leave before the switch.
  fflush(stdout);
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0) return false;
  saved_ = fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (saved_ < 0 || dup2(log, 1) < 0) {
    if (saved_ >= 0) close(saved_);
    saved_ = -1;
    close(log);
    return false;
  }
  close(log);
  return true;
}

void StdoutAside::Restore() {
  if (saved_ < 0) return;
  // Buffered text goes to the log first.
  fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
  saved_ = -1;
}

}  // namespace kelvo_host
