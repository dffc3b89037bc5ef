/*
 * Cleans up after a stop signal from inside the handler. The setters leave paths and flags in
 * fixed global buffers, because a handler cannot safely use the heap; OnStopSignal reads them,
 * writes its messages to descriptor 2, deletes the unfinished output, then removes or names the
 * working directory and exits. Arm installs it for the three signals.
 */
#include "StopSignals.h"

#include "KelvoHost.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace kelvocluster {

namespace {

// The state the handler reads. A path is set by writing its bytes while its
// flag is 0, then the flag.
char g_workdir[4096];
char g_partialOutput[4096];
char g_program[256] = "kelvocluster";
volatile sig_atomic_t g_hasWorkdir = 0;
volatile sig_atomic_t g_keepWorkdir = 0;
volatile sig_atomic_t g_hasPartialOutput = 0;
volatile sig_atomic_t g_clearsLine = 0;

void WriteText(const char* text) {
  const ssize_t ignored = write(2, text, strlen(text));
  (void)ignored;
}

extern "C" void OnStopSignal(int) {
  if (g_clearsLine) WriteText("\r\x1b[K");
  WriteText(g_program);
  WriteText(": interrupted\n");
  if (g_hasPartialOutput) unlink(g_partialOutput);
  if (g_hasWorkdir) {
    if (g_keepWorkdir) {
      WriteText(g_program);
      WriteText(": working directory kept: ");
      WriteText(g_workdir);
      WriteText("\n");
    } else {
      StopSignals::RemoveFlatDirectory(g_workdir);
    }
  }
  // _exit skips atexit handlers and stdio flushing, which are not safe to run in a signal handler.
  _exit(130);
}

// Copies `path` into `buffer` under `flag`; false when it does not fit.
bool SetPath(char* buffer, size_t size, volatile sig_atomic_t* flag, const std::string& path) {
  *flag = 0;
  if (path.empty()) return true;
  // The flag is already 0 here, so a path too long also withdraws the earlier one. With 4096
  // bytes, 4095 fit beside the closing NUL.
  if (path.size() >= size) return false;
  memcpy(buffer, path.c_str(), path.size() + 1);
  *flag = 1;
  return true;
}

}  // namespace

void StopSignals::Arm(const std::string& program) {
  if (!program.empty() && program.size() < sizeof g_program) {
    memcpy(g_program, program.c_str(), program.size() + 1);
  }
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Each of the three signals blocks the others while the handler runs, so a second Ctrl-C cannot
  // break into the cleanup.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool StopSignals::SetWorkdir(const std::string& path, bool keep) {
  g_keepWorkdir = keep ? 1 : 0;
  return SetPath(g_workdir, sizeof g_workdir, &g_hasWorkdir, path);
}

bool StopSignals::SetPartialOutput(const std::string& path) {
  return SetPath(g_partialOutput, sizeof g_partialOutput, &g_hasPartialOutput, path);
}

void StopSignals::SetClearsLine(bool clears) { g_clearsLine = clears ? 1 : 0; }

void StopSignals::RemoveFlatDirectory(const char* path) {
  // O_NOFOLLOW refuses a path that is itself a symbolic link, so the contents of its target stay.
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    alignas(8) char buffer[8192];
    bool removedSome = true;
    while (removedSome) {  // unlinking while listing may hide entries: list again
      removedSome = false;
      lseek(fd, 0, SEEK_SET);
      for (;;) {
        const ssize_t n = getdents64(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
          const dirent64* entry = reinterpret_cast<const dirent64*>(buffer + at);
          at += entry->d_reclen;
          const char* name = entry->d_name;
          if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
          // The second try takes empty subdirectories; an entry that neither call removes does not
          // set removedSome, so the loop ends.
          if (unlinkat(fd, name, 0) == 0 || unlinkat(fd, name, AT_REMOVEDIR) == 0)
            removedSome = true;
        }
      }
    }
    close(fd);
  }
  rmdir(path);
}

}  // namespace kelvocluster

namespace kelvo_host {

void ArmStopSignals(const std::string& program, bool clearsLine) {
  // Set before arming so that the first signal already finds it.
  kelvocluster::StopSignals::SetClearsLine(clearsLine);
  kelvocluster::StopSignals::Arm(program);
}

bool SetPartialOutput(const std::string& path) {
  return kelvocluster::StopSignals::SetPartialOutput(path);
}

}  // namespace kelvo_host
