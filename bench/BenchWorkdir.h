// Helpers shared by the benchmarks: where the lexicon is, a private working
// directory, and a quiet standard output.
#ifndef KELVO_BENCH_BENCHWORKDIR_H_
#define KELVO_BENCH_BENCHWORKDIR_H_

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "support/TempWorkdir.h"

namespace kelvo_bench {

// The lexicon the benchmarks use: $KELVO_LEXICON_DIR, else the build's default.
inline std::string LexiconDir() {
  const char* given = std::getenv("KELVO_LEXICON_DIR");
  return given != nullptr && *given != '\0' ? given : KELVO_LEXICON_DIR;
}

// The test support's temporary working directory, holding links to the
// lexicon files of `lexiconDir` when one is given; ready() says whether it
// was made, linked and entered (a benchmark then skips rather than throws).
class BenchWorkdir {
 public:
  explicit BenchWorkdir(const std::string& lexiconDir = std::string()) {
    try {
      workdir_ = std::make_unique<kelvo_test::TempWorkdir>();
      if (!lexiconDir.empty()) kelvo_test::LinkLexicon(lexiconDir, workdir_->path());
      ready_ = true;
    } catch (const std::exception&) {
      ready_ = false;
    }
  }
  BenchWorkdir(const BenchWorkdir&) = delete;
  BenchWorkdir& operator=(const BenchWorkdir&) = delete;
  bool ready() const { return ready_; }

 private:
  std::unique_ptr<kelvo_test::TempWorkdir> workdir_;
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
