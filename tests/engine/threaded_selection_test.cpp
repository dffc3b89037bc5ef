// Feature selection and whole builds on a team of threads give exactly what
// the calling thread alone gives: the same candidates at the same indexes,
// the same candidate order, the same clusters and members' word ids. The
// batches have many equal weights (decided by index), phrases that grow over
// many levels and reach the 50-word limit, levels of more candidates than
// one round of the team takes (1024), and context ids inside and outside the
// counter's dense table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/TaskTeam.h"
#include "engine/CIndexerControl.h"
#include "engine/CParserCore.h"
#include "engine/ContextCounter.h"
#include "engine/FeatureSelection.h"
#include "engine/TinyEngine.h"

namespace kelvo_test {
namespace {

constexpr int32_t kWords = 20000;      // word ids 0..kWords-1
constexpr int32_t kCommonWords = 100;  // the words phrases are made of

// A batch's token stream: rare words, phrases of common words repeated in
// varying neighbourhoods, text boundaries (-1), and one phrase of 55 words
// repeated after different words.
std::vector<int32_t> MakeStream(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::vector<int32_t>> phrases(1000);
  for (std::vector<int32_t>& phrase : phrases) {
    const int length = 2 + static_cast<int>(random() % 11);
    for (int k = 0; k < length; ++k) phrase.push_back(1 + static_cast<int32_t>(random() % 99));
  }
  std::vector<int32_t> longPhrase;
  for (int k = 0; k < 55; ++k) longPhrase.push_back(static_cast<int32_t>(random() % kCommonWords));
  std::vector<int32_t> stream;
  while (stream.size() < 200000) {
    const uint32_t pick = random() % 100;
    if (pick < 50) {
      stream.push_back(kCommonWords + static_cast<int32_t>(random() % (kWords - kCommonWords)));
    } else if (pick < 97) {
      const std::vector<int32_t>& phrase = phrases[random() % phrases.size()];
      stream.insert(stream.end(), phrase.begin(), phrase.end());
    } else if (pick < 99) {
      stream.push_back(-1);
    } else {
      stream.insert(stream.end(), longPhrase.begin(), longPhrase.end());
    }
  }
  return stream;
}

// The finalised index of a stream, as intake makes it.
class StreamIndex {
 public:
  explicit StreamIndex(const std::vector<int32_t>& stream) : control_(kWords) {
    for (size_t i = 0; i < stream.size(); ++i) {
      if (stream[i] < 0) continue;
      const int32_t next = i + 1 < stream.size() ? stream[i + 1] : -1;
      EXPECT_TRUE(control_.AddPosting(stream[i], static_cast<int32_t>(i), next));
    }
    EXPECT_TRUE(control_.MergeBlocks().ok());
    control_.current()->Compact();
  }
  const kelvo::CIndexer& index() const { return *control_.current(); }

 private:
  kelvo::CIndexerControl control_;
};

// Everything a candidate holds after the selection, as text.
std::string Describe(const kelvo::PhraseCandidate& c) {
  std::string out;
  for (int32_t k = 0; k < c.wordCount; ++k) out += std::to_string(c.words[k]) + " ";
  uint32_t weightBits = 0;
  std::memcpy(&weightBits, &c.weight, sizeof weightBits);
  out += "| " + std::to_string(c.leftContexts) + " " + std::to_string(c.rightContexts) + " " +
         std::to_string(weightBits) + " " + std::to_string(c.extensions.size()) + " |";
  for (int32_t k = 0; k < c.occurrenceCount; ++k) {
    out += " " + std::to_string(c.occurrences[k].position) + ":" +
           std::to_string(c.occurrences[k].nextWordId);
  }
  return out;
}

struct Selected {
  int32_t threshold = 0;
  std::vector<std::string> candidates;
  std::vector<std::pair<int32_t, float>> order;
};

// The selection over `stream` on `threads` threads, counting with a dense
// table of `denseSize` ids.
Selected Select(const std::vector<int32_t>& stream, const StreamIndex& index, int threads,
                int32_t denseSize) {
  kelvo::ContextCounter counter;
  counter.Resize(denseSize);
  kelvo::FeatureContext context;
  context.stream = stream.data();
  context.tokenCount = static_cast<int32_t>(stream.size());
  context.streamCapacity = kelvo::kFirstStreamCapacity;
  context.counter = &counter;
  kelvo::FeatureSelection selection(context);
  kelvo::TaskTeam team(threads);
  selection.Run(index.index(), &team);
  Selected out;
  out.threshold = selection.threshold();
  for (size_t k = 0; k < selection.candidates().size(); ++k) {
    out.candidates.push_back(Describe(selection.candidates()[k]));
  }
  for (const kelvo::RankedIndex& ranked : selection.order()) {
    out.order.emplace_back(ranked.index, ranked.weight);
  }
  return out;
}

TEST(ThreadedSelectionTest, CandidatesAndOrderAreThoseOfOneThread) {
  const std::vector<int32_t> stream = MakeStream(7);
  const StreamIndex index(stream);
  // All ids in the dense table, half of them in the counter's sorted list,
  // and all in the list.
  for (int32_t denseSize : {kWords, kWords / 2, 0}) {
    const Selected alone = Select(stream, index, 1, denseSize);
    // The batch is what the test needs: many candidates, many of them tied,
    // some at the 50-word limit.
    ASSERT_GT(alone.candidates.size(), 20000u);
    size_t ties = 0;
    for (size_t k = 1; k < alone.order.size(); ++k) {
      ties += alone.order[k].second == alone.order[k - 1].second ? 1 : 0;
    }
    EXPECT_GT(ties, alone.order.size() / 2);
    EXPECT_LT(alone.order.size(), alone.candidates.size());
    for (int threads : {2, 3, 8}) {
      const Selected team = Select(stream, index, threads, denseSize);
      EXPECT_EQ(team.threshold, alone.threshold);
      ASSERT_EQ(team.candidates.size(), alone.candidates.size())
          << threads << " threads, dense table " << denseSize;
      for (size_t k = 0; k < alone.candidates.size(); ++k) {
        ASSERT_EQ(team.candidates[k], alone.candidates[k])
            << "candidate " << k << ", " << threads << " threads, dense table " << denseSize;
      }
      EXPECT_EQ(team.order, alone.order) << threads << " threads, dense table " << denseSize;
    }
  }
}

// A whole build through the engine: clusters, weights, members with their
// hits and kept word ids, for documents made of shared phrases.
TEST(ThreadedSelectionTest, BuildGivesTheClustersOfOneThread) {
  auto clustersOf = [](int threads) {
    TinyEngine t;
    std::vector<std::string> names;
    for (int k = 0; k < 60; ++k) names.push_back("w" + std::to_string(k));
    std::string all;
    for (const std::string& name : names) all += name + " ";
    t.Words(all, 2);
    kelvo::CParserCore& engine = t.Start();
    engine.setBuildThreads(threads);
    engine.setMaxClus(100000);
    engine.setMaxDoc(100000);
    engine.setTrackDocuments(true);
    std::mt19937 random(11);
    std::vector<std::string> phrases;
    for (int k = 0; k < 40; ++k) {
      std::string phrase;
      const int length = 2 + static_cast<int>(random() % 6);
      for (int w = 0; w < length; ++w) phrase += names[random() % names.size()] + " ";
      phrases.push_back(phrase);
    }
    for (int d = 0; d < 400; ++d) {
      std::string text;
      const int parts = 3 + static_cast<int>(random() % 8);
      for (int p = 0; p < parts; ++p) {
        text += random() % 3 == 0 ? names[random() % names.size()] + " , "
                                  : phrases[random() % phrases.size()];
      }
      t.Add(text, "d" + std::to_string(d));
    }
    EXPECT_TRUE(engine.Build()) << engine.message();
    std::vector<std::string> out;
    std::vector<int32_t> ids;
    for (const kelvo::ClusterRecord& c : engine.clusters()) {
      std::string line = t.Spell(c.name) + " " + std::to_string(c.weight) + " " + t.Members(c);
      // The members' kept word ids, coded on the team after the assignment.
      for (const kelvo::MemberEntry& member : c.members) {
        engine.documentTable().WordIds(member.document, &ids);
        line += " |";
        for (int32_t id : ids) line += " " + std::to_string(id);
      }
      out.push_back(line);
    }
    return out;
  };
  const std::vector<std::string> alone = clustersOf(1);
  ASSERT_GT(alone.size(), 40u);
  for (int threads : {2, 5, 16}) EXPECT_EQ(clustersOf(threads), alone) << threads << " threads";
}

}  // namespace
}  // namespace kelvo_test
