// The whole result report through the C interface, over real corpus batches
// with the default lexicon, in a private working directory that links the
// lexicon files (as a program calling the library would run it):
//   BM_LatestResult/C  one CLUS_GetLatestResult over the whole corpus C, added
//                      afresh (untimed) before each call: the main build, the
//                      labelling of every listed cluster on the scratch
//                      engine and the writing of the XML file;
//   BM_AddCorpus/C     the intake alone: CLUS_CleanData and CLUS_AddContent of
//                      every document, long ones condensed on the way.
// C: 0 sogou_tiny (300 articles), 1 sogou_news (9000 articles),
// 2 thucnews_titles (19974 headlines, one per line of lines.txt). The limits
// are 1000 clusters of at most 200 documents. Each reports documents per
// second, the clusters and bytes of the result and the process's peak
// resident memory so far.
// The lexicon directory is KELVO_LEXICON_DIR (the environment variable of
// that name overrides the build's).
#include <benchmark/benchmark.h>

#include "BenchWorkdir.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "KelvoCluster.h"
#include "base/LibraryOutput.h"

namespace {

constexpr const char* kResultFile = "./ClusterResult.xml";

using kelvo_bench::LexiconDir;

using kelvo_test::ReadFile;

// Documents with their signatures, in the order they are added.
struct Corpus {
  std::string name;
  std::vector<std::pair<std::string, std::string>> documents;  // (signature, text)
  size_t bytes = 0;
};

// Every docs/*.txt of a corpus in name order, signed with the file name.
Corpus FolderCorpus(const std::string& name) {
  Corpus c;
  c.name = name;
  const std::string dir = std::string(KELVO_SHARED_DIR) + "/corpora/" + name + "/docs";
  std::vector<std::string> files;
  if (DIR* listing = ::opendir(dir.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      const std::string file = entry->d_name;
      if (file.size() > 4 && file.compare(file.size() - 4, 4, ".txt") == 0) files.push_back(file);
    }
    ::closedir(listing);
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    std::string text = ReadFile(dir + "/" + file);
    text.resize(std::strlen(text.c_str()));  // the library reads a file up to its first NUL
    c.bytes += text.size();
    c.documents.emplace_back(file, std::move(text));
  }
  return c;
}

// Every non-empty line of a file as one document, signed FILE:N.
Corpus LineCorpus(const std::string& name, const std::string& file) {
  Corpus c;
  c.name = name;
  std::ifstream in(std::string(KELVO_SHARED_DIR) + "/corpora/" + name + "/" + file,
                   std::ios::binary);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    c.bytes += line.size();
    c.documents.emplace_back(file + ":" + std::to_string(n), line);
  }
  return c;
}

const Corpus& CorpusNumber(int64_t k) {
  static const Corpus corpora[] = {FolderCorpus("sogou_tiny"), FolderCorpus("sogou_news"),
                                   LineCorpus("thucnews_titles", "lines.txt")};
  return corpora[std::min<int64_t>(std::max<int64_t>(k, 0), 2)];
}

using kelvo_bench::PeakResidentMegabytes;

// Adds every document; false at the first refusal.
bool AddCorpus(const Corpus& corpus) {
  CLUS_CleanData();
  for (const auto& [signature, text] : corpus.documents) {
    if (!CLUS_AddContent(text.c_str(), signature.c_str())) return false;
  }
  return true;
}

// The clusters listed in a result file (the count of its "<clus " elements).
int CountClusters(const std::string& xml) {
  int n = 0;
  for (size_t at = xml.find("<clus "); at != std::string::npos; at = xml.find("<clus ", at + 1))
    ++n;
  return n;
}

// Runs `body` once per iteration with the library initialised in a private
// working directory over corpus state.range(0), or skips with the reason.
template <typename Body>
void WithLibrary(benchmark::State& state, Body body) {
  if (!kelvo_test::LexiconPresent(LexiconDir())) {
    state.SkipWithError(("no lexicon in " + LexiconDir()).c_str());
    return;
  }
  const Corpus& corpus = CorpusNumber(state.range(0));
  if (corpus.documents.empty()) {
    state.SkipWithError(("corpus " + corpus.name + " is absent").c_str());
    return;
  }
  kelvo_bench::BenchWorkdir dir(LexiconDir());
  if (!dir.ready()) {
    state.SkipWithError("no working directory");
    return;
  }
  bool failed = false;
  {
    const kelvo::SilencedLibraryOutput quiet;
    if (!CLUS_Init()) {
      state.SkipWithError("CLUS_Init failed (see KelvoCluster.log)");
      failed = true;
    } else {
      CLUS_SetParameter(1000, 200);
      for (auto _ : state) {
        if (!body(state, corpus)) {
          state.SkipWithError(CLUS_GetLastErrMsg());
          failed = true;
          break;
        }
      }
    }
  }
  if (failed) {
    CLUS_Exit();
    return;
  }
  const std::string xml = ReadFile(kResultFile);
  CLUS_Exit();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.documents.size()));
  state.counters["docs"] = static_cast<double>(corpus.documents.size());
  state.counters["input_MB"] = static_cast<double>(corpus.bytes) / 1e6;
  if (!xml.empty()) {
    state.counters["clusters"] = CountClusters(xml);
    state.counters["result_KB"] = static_cast<double>(xml.size()) / 1e3;
  }
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
  state.SetLabel(corpus.name);
}

void BM_LatestResult(benchmark::State& state) {
  WithLibrary(state, [](benchmark::State& s, const Corpus& corpus) {
    s.PauseTiming();
    const bool added = AddCorpus(corpus);
    s.ResumeTiming();
    return added && CLUS_GetLatestResult(kResultFile);
  });
}
BENCHMARK(BM_LatestResult)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_AddCorpus(benchmark::State& state) {
  WithLibrary(state, [](benchmark::State&, const Corpus& corpus) { return AddCorpus(corpus); });
}
BENCHMARK(BM_AddCorpus)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
