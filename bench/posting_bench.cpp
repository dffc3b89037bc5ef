// Posting throughput of the inverted index: CIndexerControl::AddPosting over
// the postings that intake makes of real news text (the sogou_news corpus
// segmented with the default lexicon, stop words and unknown tokens left
// out), else over word ids drawn from a Zipf-like law over the trie's ids.
//   BM_AddPosting/N          N postings into a fresh index; from 800001 on,
//                            every full block is saved to a block file;
//   BM_AddPostingAndMerge/N  the same and then what a build does with the
//                            index: MergeBlocks, and Compact when no block
//                            was saved.
// A slot table is lent from iteration to iteration, as the engine lends its
// own from batch to batch. Block files go to a private working directory;
// the index's "Save block" lines are kept off the report.
// The lexicon directory is KELVO_LEXICON_DIR (the environment variable of
// that name overrides the build's).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BenchWorkdir.h"
#include "base/LibraryOutput.h"
#include "engine/CIndexerControl.h"
#include "engine/WordSlotMap.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CUnigram.h"
#include "lexicon/LexiconFiles.h"
#include "lexicon/SegmentText.h"

namespace {

constexpr size_t kMaxPostings = 4000000;  // postings kept from the corpus

using kelvo_bench::LexiconDir;

// One posting as intake makes it: word id, and the id of the next token.
struct Occurrence {
  int32_t wordId;
  int32_t nextWordId;
};

// The postings to replay, and the word-id bound of the index.
struct PostingSource {
  std::vector<Occurrence> occurrences;
  int32_t slotCount = 0;
  std::string origin;
};

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> paths;
  const std::string dir = std::string(KELVO_SHARED_DIR) + "/corpora/sogou_news/docs";
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return paths;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) {
      paths.push_back(dir + "/" + name);
    }
  }
  ::closedir(listing);
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Segments the corpus and keeps what intake posts: ids of known words that
// are not stop words, each with the id that follows it (-1 after a text).
void FromCorpus(const kelvo::CPDAT& trie, const kelvo::CUnigram& classes, PostingSource& source) {
  std::vector<int32_t> ids;
  std::vector<char> text;
  for (const std::string& path : CorpusFiles()) {
    if (source.occurrences.size() >= kMaxPostings) break;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string doc = whole.str();
    const int32_t n = kelvo::SegmentText(trie, doc.c_str(), &ids, &text);
    if (n < 0) break;
    for (int32_t i = 0; i < n; ++i) {
      if (ids[i] >= 0 && classes.GetClass(ids[i]) != kelvo::kStopWord) {
        source.occurrences.push_back(Occurrence{ids[i], i + 1 < n ? ids[i + 1] : -1});
      }
    }
  }
  if (!source.occurrences.empty()) source.origin = "sogou_news postings";
}

// Word ids with a rank-frequency law of exponent 1, spread over the id range.
void Generated(PostingSource& source) {
  std::mt19937 random(20240601);
  const int32_t words = std::max(source.slotCount, 1);
  std::vector<double> weights(static_cast<size_t>(std::min(words, 200000)));
  for (size_t r = 0; r < weights.size(); ++r) weights[r] = 1.0 / static_cast<double>(r + 1);
  std::discrete_distribution<int32_t> rank(weights.begin(), weights.end());
  std::vector<int32_t> idOfRank(weights.size());
  for (int32_t& id : idOfRank) id = static_cast<int32_t>(random() % static_cast<uint32_t>(words));
  source.occurrences.resize(kMaxPostings);
  for (Occurrence& o : source.occurrences) o.wordId = idOfRank[static_cast<size_t>(rank(random))];
  for (size_t k = 0; k + 1 < source.occurrences.size(); ++k) {
    source.occurrences[k].nextWordId = source.occurrences[k + 1].wordId;
  }
  source.occurrences.back().nextWordId = -1;
  source.origin = "generated postings";
}

const PostingSource& Source() {
  static const PostingSource source = [] {
    PostingSource s;
    kelvo::CPDAT trie;
    kelvo::CUnigram classes;
    if (!trie.Load((LexiconDir() + "/" + kelvo::kTrieFileName).c_str())) return s;
    s.slotCount = trie.maxIndex() + 1;
    std::FILE* file = std::fopen((LexiconDir() + "/" + kelvo::kClassFileName).c_str(), "rb");
    if (file != nullptr && classes.Load(file)) FromCorpus(trie, classes, s);
    if (s.occurrences.empty()) Generated(s);
    return s;
  }();
  return source;
}

// Posts n occurrences, replaying the source with ascending positions.
int32_t PostAll(kelvo::CIndexerControl& index, const PostingSource& source, int64_t n) {
  const std::vector<Occurrence>& o = source.occurrences;
  int32_t refused = 0;
  size_t k = 0;
  for (int64_t p = 0; p < n; ++p) {
    if (!index.AddPosting(o[k].wordId, static_cast<int32_t>(p), o[k].nextWordId)) ++refused;
    if (++k == o.size()) k = 0;
  }
  return refused;
}

template <typename Finish>
void RunPostings(benchmark::State& state, Finish finish) {
  const PostingSource& source = Source();
  if (source.occurrences.empty()) {
    state.SkipWithError(("no lexicon in " + LexiconDir()).c_str());
    return;
  }
  kelvo_bench::BenchWorkdir dir;
  if (!dir.ready()) {
    state.SkipWithError("no working directory");
    return;
  }
  const int64_t n = state.range(0);
  kelvo::WordSlotMap slots;
  int32_t blocks = 0, refused = 0;
  {
    const kelvo::SilencedLibraryOutput quiet;
    for (auto _ : state) {
      kelvo::CIndexerControl index(source.slotCount, &slots);
      refused = PostAll(index, source, n);
      blocks = index.blockCount();
      finish(index);
      benchmark::DoNotOptimize(index.current());
    }
  }
  if (refused > 0) {
    state.SkipWithError("postings refused");
    return;
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["blocks_saved"] = blocks;
  state.SetLabel(source.origin);
}

void BM_AddPosting(benchmark::State& state) {
  RunPostings(state, [](kelvo::CIndexerControl&) {});
}
BENCHMARK(BM_AddPosting)->Arg(800000)->Arg(2000000)->Unit(benchmark::kMillisecond);

void BM_AddPostingAndMerge(benchmark::State& state) {
  RunPostings(state, [](kelvo::CIndexerControl& index) {
    if (index.blockCount() > 0) {
      index.MergeBlocks();
    } else {
      index.current()->Compact();
    }
  });
}
BENCHMARK(BM_AddPostingAndMerge)->Arg(800000)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
