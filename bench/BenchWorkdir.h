// Helpers shared by the benchmarks: where the lexicon is, a private working
// directory, and a quiet standard output.
#ifndef KELVO_BENCH_BENCHWORKDIR_H_
#define KELVO_BENCH_BENCHWORKDIR_H_

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelvo_bench {

// The lexicon the benchmarks use: $KELVO_LEXICON_DIR, else the build's default.
inline std::string LexiconDir() {
  const char* given = std::getenv("KELVO_LEXICON_DIR");
  return given != nullptr && *given != '\0' ? given : KELVO_LEXICON_DIR;
}

// A temporary directory made the working directory while it lives, holding
// links to the lexicon files of `lexiconDir` when one is given; it is removed
// with its files at the end.
class BenchWorkdir {
 public:
  explicit BenchWorkdir(const std::string& lexiconDir = std::string()) {
    char pattern[] = "/tmp/kelvo-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    path_ = pattern;
    char previous[4096];
    if (::getcwd(previous, sizeof previous) != nullptr) previous_ = previous;
    if (!lexiconDir.empty()) {
      for (const char* name : {"Dict.pdat", "Dict.wordlist", "stop.ung"}) {
        if (::symlink((lexiconDir + "/" + name).c_str(), (path_ + "/" + name).c_str()) != 0) return;
      }
    }
    ready_ = ::chdir(path_.c_str()) == 0;
  }
  ~BenchWorkdir() {
    if (path_.empty()) return;
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
      // Stay where we are; the directory is still removed below.
    }
    if (DIR* listing = ::opendir(path_.c_str())) {
      while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") std::remove((path_ + "/" + name).c_str());
      }
      ::closedir(listing);
    }
    ::rmdir(path_.c_str());
  }
  BenchWorkdir(const BenchWorkdir&) = delete;
  BenchWorkdir& operator=(const BenchWorkdir&) = delete;
  // Whether the directory was made (with its links) and entered.
  bool ready() const { return ready_; }

 private:
  std::string path_;
  std::string previous_;
  bool ready_ = false;
};

// Sends the standard output (the library's cluster numbers and block events)
// to /dev/null while it lives.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
    }
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace kelvo_bench

#endif  // KELVO_BENCH_BENCHWORKDIR_H_
