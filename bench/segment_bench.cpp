// Segmentation speed with the default lexicon: bytes per second of
// SegmentText over real GB2312 news documents when the shared corpus is
// present, else over text generated from the lexicon's own words. The
// buffers are reused from one document to the next, as the engine does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BenchWorkdir.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CWordList.h"
#include "lexicon/LexiconFiles.h"
#include "lexicon/SegmentText.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kCorpusBytes = 16 << 20;  // at most this much text

struct Corpus {
  kelvo::CPDAT trie;
  std::vector<std::string> documents;
  size_t bytes = 0;
  std::string origin;
  bool ok = false;
};

// Documents of the shared news corpus, in file-name order.
void ReadNews(Corpus& c) {
  const fs::path docs = fs::path(KELVO_SHARED_DIR) / "corpora" / "sogou_news" / "docs";
  std::error_code ec;
  if (!fs::is_directory(docs, ec)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(docs, ec)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    if (c.bytes >= kCorpusBytes) break;
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    doc.erase(std::remove(doc.begin(), doc.end(), '\0'), doc.end());
    c.bytes += doc.size();
    c.documents.push_back(std::move(doc));
  }
  c.origin = "sogou_news documents";
}

// Documents of random dictionary words with punctuation and Latin runs.
void Generate(Corpus& c) {
  kelvo::CWordList words;
  const std::string path = kelvo_bench::LexiconDir() + "/" + kelvo::kWordListFileName;
  if (!words.Load(std::fopen(path.c_str(), "rb")) || words.wordCount() == 0) return;
  std::mt19937 random(42);
  while (c.bytes < kCorpusBytes) {
    std::string doc;
    while (doc.size() < 4000) {
      doc += words.GetWord(static_cast<int32_t>(random() % words.wordCount()));
      const unsigned r = random() % 20;
      if (r == 0) doc += "\xA3\xAC";  // full-width comma
      if (r == 1) doc += " 2010 ";
    }
    c.bytes += doc.size();
    c.documents.push_back(std::move(doc));
  }
  c.origin = "generated text";
}

Corpus& TheCorpus() {
  static Corpus c;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    const std::string pdat = kelvo_bench::LexiconDir() + "/" + kelvo::kTrieFileName;
    if (!c.trie.Load(pdat.c_str())) return c;
    ReadNews(c);
    if (c.documents.empty()) Generate(c);
    c.ok = !c.documents.empty();
  }
  return c;
}

void BM_SegmentText(benchmark::State& state) {
  Corpus& c = TheCorpus();
  if (!c.ok) {
    state.SkipWithError("no default lexicon (build the default_lexicon target)");
    return;
  }
  std::vector<int32_t> ids(1000);
  std::vector<char> text(4000);
  int64_t tokens = 0;
  for (auto _ : state) {
    for (const std::string& doc : c.documents) {
      tokens += kelvo::SegmentText(c.trie, doc.c_str(), &ids, &text);
    }
    benchmark::DoNotOptimize(ids.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes));
  state.counters["tokens/s"] =
      benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
  state.SetLabel(c.origin + ", " + std::to_string(c.bytes >> 20) + " MB");
}
BENCHMARK(BM_SegmentText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
