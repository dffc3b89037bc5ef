// The overview's parallel steps: the team of threads a build keeps, and the
// results that must not depend on how the work is shared out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LatentSpace.h"
#include "MergePhraseClusters.h"
#include "OverviewLexicon.h"
#include "ParallelRanges.h"
#include "SampleCorpus.h"
#include "TermVectors.h"
#include "WorkerTeam.h"
#include "support/TempWorkdir.h"

namespace {

using kelvo_overview::LatentSpace;
using kelvo_overview::MergePhraseClusters;
using kelvo_overview::MergePhraseClustersTo;
using kelvo_overview::MergeStop;
using kelvo_overview::OverviewLexicon;
using kelvo_overview::ParallelRanges;
using kelvo_overview::TermVectors;
using kelvo_overview::TermWeight;
using kelvo_overview::WorkerTeam;

// Every index of [0, n) is visited once, by parts that cover it in order.
void ExpectEachIndexOnce(WorkerTeam& team, size_t n, size_t threads, size_t grain) {
  std::vector<std::atomic<int>> visits(n);
  for (auto& v : visits) v = 0;
  const size_t parts = std::max<size_t>(1, std::min(threads, n / std::max<size_t>(1, grain)));
  std::vector<size_t> begins(parts, SIZE_MAX);
  std::vector<size_t> ends(parts, SIZE_MAX);
  ParallelRanges(team, n, threads, grain, [&](size_t part, size_t begin, size_t end) {
    begins[part] = begin;
    ends[part] = end;
    for (size_t i = begin; i < end; ++i) ++visits[i];
  });
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(visits[i], 1) << "index " << i << " of " << n;
  for (size_t p = 0; p < parts; ++p) {
    EXPECT_EQ(begins[p], p == 0 ? 0 : ends[p - 1]) << "part " << p;
  }
  EXPECT_EQ(ends[parts - 1], n);
}

TEST(WorkerTeam, EveryPartRunsOnceWithFewerOrMoreThreadsThanParts) {
  struct Case {
    size_t teamThreads;  // threads of the team
    size_t n, threads, grain;
  };
  const Case cases[] = {
      {2, 1000, 4, 10}, {1, 1000, 8, 10}, {3, 1000, 16, 10},     {8, 1000, 3, 10},
      {4, 7, 16, 1},    {4, 0, 4, 1},     {16, 100000, 64, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("team " + std::to_string(c.teamThreads) + ", n " + std::to_string(c.n) +
                 ", threads " + std::to_string(c.threads));
    WorkerTeam team(c.teamThreads);
    // The same team takes loop after loop.
    for (int round = 0; round < 20; ++round) ExpectEachIndexOnce(team, c.n, c.threads, c.grain);
  }
}

TEST(WorkerTeam, LoopWithinALoopAndThrowingPartsAreHandled) {
  WorkerTeam team(4);
  // A loop started from a part (on the team's own thread or a worker) runs
  // on threads of its own and completes.
  std::atomic<size_t> inner{0};
  ParallelRanges(team, 8, 8, 1, [&](size_t, size_t, size_t) {
    ParallelRanges(team, 100, 4, 10,
                   [&](size_t, size_t begin, size_t end) { inner += end - begin; });
  });
  EXPECT_EQ(inner, 800u);
  // A failing part fails the loop only once every part that began has
  // ended, and the team takes the next loop.
  std::atomic<int> begun{0};
  std::atomic<int> ended{0};
  EXPECT_THROW(ParallelRanges(team, 6, 6, 1,
                              [&](size_t part, size_t, size_t) {
                                ++begun;
                                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                ++ended;
                                if (part == 2 || part == 4) throw std::bad_alloc();
                              }),
               std::bad_alloc);
  EXPECT_EQ(ended, begun);
  ExpectEachIndexOnce(team, 1000, 4, 10);
}

// The sample's texts, repeated so that rows are shared out among threads.
std::vector<const std::string*> SampleTexts(size_t copies) {
  std::vector<const std::string*> texts;
  for (size_t c = 0; c < copies; ++c) {
    for (const auto& d : kelvo_test::Sample().documents) texts.push_back(&d.text);
  }
  return texts;
}

void ExpectSameRows(const TermVectors& x, const TermVectors& y) {
  ASSERT_EQ(x.documentCount(), y.documentCount());
  ASSERT_EQ(x.termCount(), y.termCount());
  for (uint32_t t = 0; t < x.termCount(); ++t) ASSERT_EQ(x.wordId(t), y.wordId(t));
  for (size_t d = 0; d < x.documentCount(); ++d) {
    ASSERT_EQ(x.end(d) - x.begin(d), y.end(d) - y.begin(d)) << "document " << d;
    for (const TermWeight *a = x.begin(d), *b = y.begin(d); a != x.end(d); ++a, ++b) {
      ASSERT_EQ(a->term, b->term);
      ASSERT_EQ(a->weight, b->weight);  // the same bits
    }
  }
}

TEST(TermVectors, RowsCutAsTheyAreMadeEqualTheFullRowsCut) {
  OverviewLexicon lexicon;
  std::string error;
  ASSERT_TRUE(lexicon.Load(kelvo_test::DefaultLexiconDir(), &error)) << error;
  const std::vector<const std::string*> texts = SampleTexts(40);
  for (const size_t threads : {1, 4}) {
    WorkerTeam team(threads);
    TermVectors full;
    ASSERT_TRUE(full.Build(team, lexicon, texts, 0.5));
    for (const size_t keep : {1, 7, 48, 100000}) {
      SCOPED_TRACE("threads " + std::to_string(threads) + ", keep " + std::to_string(keep));
      TermVectors cut;
      ASSERT_TRUE(cut.Build(team, lexicon, texts, 0.5, keep));
      ExpectSameRows(cut, full.Truncated(team, keep));
    }
  }
}

TEST(MergePhraseClusters, OneRunGivesTheGroupsOfEveryCount) {
  OverviewLexicon lexicon;
  std::string error;
  ASSERT_TRUE(lexicon.Load(kelvo_test::DefaultLexiconDir(), &error)) << error;
  const std::vector<const std::string*> texts = SampleTexts(1);
  WorkerTeam team(1);
  TermVectors vectors;
  ASSERT_TRUE(vectors.Build(team, lexicon, texts, 0.5, 48));
  LatentSpace space;
  space.Build(team, vectors, 6, 2, 7);
  std::vector<std::vector<size_t>> groups;  // one per document, and some pairs
  for (size_t d = 0; d < texts.size(); ++d) groups.push_back({d});
  for (size_t d = 0; d + 3 < texts.size(); d += 4) groups.push_back({d, d + 3});
  for (const double similarity : {0.0, 0.5, 0.95}) {
    const std::vector<size_t> counts = {6, 40, 0, 12, 1, 6, 1000};
    const auto together = MergePhraseClustersTo(space, groups, counts, similarity);
    ASSERT_EQ(together.size(), counts.size());
    for (size_t i = 0; i < counts.size(); ++i) {
      MergeStop stop;
      stop.groups = counts[i];
      stop.similarity = similarity;
      EXPECT_EQ(together[i], MergePhraseClusters(space, groups, stop))
          << "count " << counts[i] << ", similarity " << similarity;
    }
  }
}

}  // namespace
