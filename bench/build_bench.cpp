// Benchmarks of whole engine builds on real news text (the sogou_news corpus
// when present, else text generated from the lexicon's words) with the
// default lexicon:
//   BM_MainBuild/N      N documents added to a tracking engine, then one build;
//   BM_CondenseBuild/N  per document a reset, the document and a build, as
//                       the condensing of long texts does on the scratch engine;
//   BM_LabelBuild/N     N documents of one cluster in a fresh batch and a build,
//                       as the labelling of one reported cluster does.
// Each reports documents per second and the process's peak resident memory.
// The lexicon directory is KELVO_LEXICON_DIR (the environment variable of that
// name overrides the build's).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BenchWorkdir.h"
#include "engine/CParserCore.h"
#include "lexicon/CWordList.h"
#include "lexicon/LexiconFiles.h"

namespace {

using kelvo_bench::LexiconDir;

using kelvo_bench::PeakResidentMegabytes;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Documents of generated text: words of the lexicon drawn with a skewed
// distribution, in sentences ended by a full-width full stop.
std::vector<std::string> GeneratedDocuments(const kelvo::CWordList& words, size_t count) {
  std::vector<std::string> docs;
  std::mt19937 random(20240601);
  const int32_t n = std::max(words.wordCount(), 1);
  std::geometric_distribution<int32_t> skewed(0.0005);
  std::uniform_int_distribution<int32_t> length(150, 900);
  for (size_t d = 0; d < count; ++d) {
    std::string text;
    const int32_t tokens = length(random);
    for (int32_t k = 0; k < tokens; ++k) {
      const char* word = words.GetWord(skewed(random) % n);
      if (word != nullptr) text += word;
      if (k % 12 == 11) text += "\xA1\xA3";
    }
    docs.push_back(std::move(text));
  }
  return docs;
}

// The corpus, read once: sogou_news when present, else generated text.
const std::vector<std::string>& Documents() {
  static const std::vector<std::string> docs = [] {
    std::vector<std::string> out;
    const std::string dir = std::string(KELVO_SHARED_DIR) + "/corpora/sogou_news/docs";
    if (DIR* listing = ::opendir(dir.c_str())) {
      std::vector<std::string> names;
      while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) names.push_back(name);
      }
      ::closedir(listing);
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) out.push_back(ReadWhole(dir + "/" + name));
    }
    if (out.empty()) {
      kelvo::CWordList words;
      std::FILE* file = std::fopen((LexiconDir() + "/" + kelvo::kWordListFileName).c_str(), "rb");
      if (file != nullptr && words.Load(file)) out = GeneratedDocuments(words, 9000);
    }
    return out;
  }();
  return docs;
}

// Runs `body` with an initialised engine, or skips with the reason.
template <typename Body>
void WithEngine(benchmark::State& state, bool tracking, Body body) {
  if (!kelvo_test::LexiconPresent(LexiconDir())) {
    state.SkipWithError(("no lexicon in " + LexiconDir()).c_str());
    return;
  }
  const std::vector<std::string>& docs = Documents();
  if (docs.empty()) {
    state.SkipWithError("no documents");
    return;
  }
  kelvo_bench::BenchWorkdir dir(LexiconDir());
  if (!dir.ready()) {
    state.SkipWithError("no working directory");
    return;
  }
  kelvo::CParserCore engine;
  if (!engine.Init()) {
    state.SkipWithError(engine.message());
    return;
  }
  engine.setTrackDocuments(tracking);
  const size_t n = std::min(docs.size(), static_cast<size_t>(state.range(0)));
  size_t clusters = 0;
  for (auto _ : state) clusters = body(engine, docs, n);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
  state.counters["docs"] = static_cast<double>(n);
  state.counters["clusters"] = static_cast<double>(clusters);
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
  engine.Exit();
}

// One run over the first `n` documents, named by their numbers; gives the
// number of clusters.
size_t BuildNumberedDocuments(kelvo::CParserCore& engine, const std::vector<std::string>& docs,
                              size_t n) {
  engine.Reset();
  for (size_t d = 0; d < n; ++d) engine.AddDocument(docs[d].c_str(), std::to_string(d).c_str());
  engine.Build();
  return engine.clusters().size();
}

void BM_MainBuild(benchmark::State& state) { WithEngine(state, true, BuildNumberedDocuments); }
BENCHMARK(BM_MainBuild)->Arg(300)->Arg(3000)->Arg(9000)->Unit(benchmark::kMillisecond);

void BM_CondenseBuild(benchmark::State& state) {
  WithEngine(state, false,
             [](kelvo::CParserCore& engine, const std::vector<std::string>& docs, size_t n) {
               size_t clusters = 0;
               for (size_t d = 0; d < n; ++d) {
                 engine.Reset();
                 engine.AddDocument(docs[d].c_str(), "");
                 engine.Build();
                 clusters += engine.clusters().size();
               }
               return clusters;
             });
}
BENCHMARK(BM_CondenseBuild)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LabelBuild(benchmark::State& state) { WithEngine(state, false, BuildNumberedDocuments); }
BENCHMARK(BM_LabelBuild)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
