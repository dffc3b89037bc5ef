// Trie build speed: CPDAT::BuildFromWordList over the words of the default
// lexicon (every word, or an evenly spread sample), with the builder's
// progress lines going to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "BenchWorkdir.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CWordList.h"
#include "lexicon/LexiconFiles.h"

namespace {

// Writes every step-th word of the default lexicon to a temporary list;
// returns its path, or "" when the lexicon is missing.
std::string WriteSample(int64_t step) {
  kelvo::CWordList words;
  const std::string path = kelvo_bench::LexiconDir() + "/" + kelvo::kWordListFileName;
  if (!words.Load(std::fopen(path.c_str(), "rb"))) return "";
  char name[] = "/tmp/kelvo-trie-bench-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return "";
  std::FILE* out = fdopen(fd, "w");
  for (int32_t id = 0; id < words.wordCount(); id += static_cast<int32_t>(step)) {
    std::fprintf(out, "%s\n", words.GetWord(id));
  }
  std::fclose(out);
  return name;
}

void BM_BuildFromWordList(benchmark::State& state) {
  const std::string list = WriteSample(state.range(0));
  if (list.empty()) {
    state.SkipWithError("no default lexicon (build the default_lexicon target)");
    return;
  }
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  int32_t words = 0;
  for (auto _ : state) {
    kelvo::CPDAT trie;
    words = trie.BuildFromWordList(list.c_str());
    benchmark::DoNotOptimize(trie.cells());
  }
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(null);
  std::remove(list.c_str());
  state.counters["words"] = words;
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(words) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
// Every word, every 10th, every 100th.
BENCHMARK(BM_BuildFromWordList)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
