/*
 * Create makes the directory, hands its path to the signal handler and links the lexicon files;
 * Finish or the handler removes it. The handler cannot safely use the object's strings, so it
 * works from plain globals. These hold one directory, the last one created.
 */
#include "PrivateWorkdir.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "LexiconLocation.h"

namespace kelvocluster {

namespace {

// The state the signal handler reads: plain bytes, set before it is armed.
char g_workdirPath[4096];
volatile sig_atomic_t g_armed = 0;
volatile sig_atomic_t g_keep = 0;

// Removes the entries of the flat directory `path`, then the directory.
// Uses async-signal-safe calls only, so the signal handler can run it.
void RemoveFlatDirectory(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char buffer[8192];
    bool removedSome = true;
    // Ends after a pass that removes nothing, so an entry that cannot be deleted does not keep it
    // going forever.
    while (removedSome) {  // unlinking while listing may hide entries: list again
      removedSome = false;
      lseek(fd, 0, SEEK_SET);
      for (;;) {
        const ssize_t n = getdents64(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
          const dirent64* entry = reinterpret_cast<const dirent64*>(buffer + at);
          // Records vary in length; stepping on first lets the continue below skip one without
          // getting stuck.
          at += entry->d_reclen;
          const char* name = entry->d_name;
          if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
          // Unlinking a symbolic link removes the link alone, so the lexicon files stay. The
          // second call takes subdirectories, if empty.
          if (unlinkat(fd, name, 0) == 0 || unlinkat(fd, name, AT_REMOVEDIR) == 0) removedSome = true;
        }
      }
    }
    close(fd);
  }
  rmdir(path);
}

void WriteText(const char* text) {
  const ssize_t ignored = write(2, text, strlen(text));
  (void)ignored;
}

extern "C" void OnStopSignal(int) {
  if (g_armed) {
    if (g_keep) {
      WriteText("kelvocluster: working directory kept: ");
      WriteText(g_workdirPath);
      WriteText("\n");
    } else {
      RemoveFlatDirectory(g_workdirPath);
    }
  }
  // _exit runs no destructors or exit handlers, which could not safely run inside a signal
  // handler.
  _exit(130);
}

void ArmSignalHandler() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Each of the three signals is blocked while the handler runs, so a second one cannot interrupt
  // the removal.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

}  // namespace

PrivateWorkdir::~PrivateWorkdir() { Finish(); }

bool PrivateWorkdir::Create(const std::string& lexiconDir, bool keep, std::string* error) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  pattern += "/kelvocluster-XXXXXX";
  // Leaves room for the terminating null: the longest path that fits has 4095 characters.
  if (pattern.size() >= sizeof g_workdirPath) {
    *error = "temporary folder path too long";
    return false;
  }
  if (mkdtemp(pattern.data()) == nullptr) {
    *error = std::string("cannot make a working directory in ") + pattern + ": " + strerror(errno);
    return false;
  }
  path_ = pattern;
  keep_ = keep;
  // Path and flag are set before g_armed, and the handler is armed before linking, so a stop
  // halfway through still removes the directory.
  memcpy(g_workdirPath, path_.c_str(), path_.size() + 1);
  g_keep = keep ? 1 : 0;
  g_armed = 1;
  ArmSignalHandler();
  for (const char* name : kLexiconFileNames) {
    const std::string target = lexiconDir + "/" + name;
    const std::string link = path_ + "/" + name;
    if (symlink(target.c_str(), link.c_str()) != 0) {
      *error = "cannot link " + target + ": " + strerror(errno);
      // The directory stays for now; Finish, at the latest from the destructor, deals with it.
      return false;
    }
  }
  return true;
}

void PrivateWorkdir::Finish() {
  if (finished_ || path_.empty()) return;
  finished_ = true;
  if (keep_) {
    WriteText(("kelvocluster: working directory kept: " + path_ + "\n").c_str());
  } else {
    RemoveFlatDirectory(path_.c_str());
  }
  // Disarmed last, so a signal during the removal lets the handler complete it. The handler stays
  // installed and from then on just exits.
  g_armed = 0;
}

}  // namespace kelvocluster
