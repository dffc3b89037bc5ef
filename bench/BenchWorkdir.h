// Helpers shared by the benchmarks, on the test support: where the lexicon
// is, a private working directory and the process's peak memory. The
// library's output is kept quiet with kelvo::SilencedLibraryOutput.
#ifndef KELVO_BENCH_BENCHWORKDIR_H_
#define KELVO_BENCH_BENCHWORKDIR_H_

#include <sys/resource.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "support/TempWorkdir.h"

namespace kelvo_bench {

// The lexicon the benchmarks use: $KELVO_LEXICON_DIR, else the build's default.
inline std::string LexiconDir() {
  const char* given = std::getenv("KELVO_LEXICON_DIR");
  return given != nullptr && *given != '\0' ? given : kelvo_test::DefaultLexiconDir();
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

// The peak resident memory of this process so far, in MiB.
inline double PeakResidentMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

}  // namespace kelvo_bench

#endif  // KELVO_BENCH_BENCHWORKDIR_H_
