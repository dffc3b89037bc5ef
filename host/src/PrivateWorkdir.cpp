/*
 * Makes, registers and removes the temporary directory of a run, and clears away those that dead
 * runs left. Create makes the directory, tells StopSignals about it and then links the lexicon
 * files; Finish, called directly or by the destructor, undoes this. `path_` and `finished_` carry
 * the state between them: without a path there is nothing to finish, and a second Finish does
 * nothing.
 */
#include "PrivateWorkdir.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "LexiconLocation.h"
#include "StopSignals.h"

namespace kelvocluster {

namespace {

constexpr char kPrefix[] = "kelvocluster-";

// The owner's process id of a directory named "kelvocluster-PID-XXXXXX";
// 0 for any other name (kept directories among them).
long OwnerOf(const char* name) {
  const size_t prefix = sizeof kPrefix - 1;
  if (strncmp(name, kPrefix, prefix) != 0) return 0;
  const char* digits = name + prefix;
  char* end = nullptr;
  const long pid = strtol(digits, &end, 10);
  // "kelvocluster-4711-Ab3xYz" gives 4711. In "kelvocluster-kept-4711-Ab3xYz" strtol stops at the
  // "k" without a digit, so `end == digits` and the result is 0, which keeps RemoveStale away from
  // it.
  if (end == digits || *end != '-' || strlen(end + 1) != 6 || pid <= 0) return 0;
  return pid;
}

void WriteText(const std::string& text) {
  const ssize_t ignored = write(2, text.data(), text.size());
  (void)ignored;
}

}  // namespace

PrivateWorkdir::~PrivateWorkdir() { Finish(); }

std::string PrivateWorkdir::TemporaryFolder() {
  const char* tmp = getenv("TMPDIR");
  return (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
}

void PrivateWorkdir::RemoveStale(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    const long pid = OwnerOf(entry->d_name);
    // Signal 0 sends nothing and only asks whether the process exists. A failure such as EPERM
    // means that it does, under another user; only ESRCH shows that the owner is gone.
    if (pid == 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat st;
    // lstat does not follow a symbolic link, so a link with a matching name is passed over. A
    // directory changed 59 seconds ago stays; at 60 it may go.
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        now - st.st_mtime < kStaleSeconds) {
      continue;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // The lock is tried without waiting: if a live library holds it, the directory stays. Ours is
    // held through the removal, until `fd` is closed.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) StopSignals::RemoveFlatDirectory(path.c_str());
    close(fd);
  }
  closedir(dir);
}

bool PrivateWorkdir::Create(const std::string& lexiconDir, bool keep, std::string* error) {
  std::string pattern = TemporaryFolder() + "/" + kPrefix + (keep ? "kept-" : "") +
                        std::to_string(static_cast<long>(getpid())) + "-XXXXXX";
  // mkdtemp replaces the six X in place, so `pattern` is the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    *error = std::string("cannot make a working directory in ") + pattern + ": " + strerror(errno);
    return false;
  }
  path_ = pattern;
  keep_ = keep;
  // Registered before the links are made, so that a stop signal partway through still finds the
  // directory. The failures further down return without cleaning up: `path_` is set, and Finish
  // takes care of it.
  if (!StopSignals::SetWorkdir(path_, keep)) {
    Finish();
    *error = "temporary folder path too long: " + path_;
    return false;
  }
  for (const char* name : kLexiconFileNames) {
    const std::string target = lexiconDir + "/" + name;
    const std::string link = path_ + "/" + name;
    // A missing file is the library's to report; a FIFO or a device would
    // make it wait or read without end.
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      *error = "the lexicon file " + target + " is not a regular file";
      return false;
    }
    // A relative target would be resolved from the link's own directory, so `lexiconDir` has to be
    // absolute.
    if (symlink(target.c_str(), link.c_str()) != 0) {
      *error = "cannot link " + target + ": " + strerror(errno);
      return false;
    }
  }
  return true;
}

void PrivateWorkdir::Finish() {
  if (finished_ || path_.empty()) return;
  finished_ = true;
  if (keep_) {
    WriteText("kelvocluster: working directory kept: " + path_ + "\n");
  } else {
    StopSignals::RemoveFlatDirectory(path_.c_str());
  }
  // Cleared last, so a stop signal during the removal still finds the path registered.
  StopSignals::SetWorkdir(std::string(), false);
}

}  // namespace kelvocluster
