// The single steps of a build, on hand-made streams and occurrence lists:
// context measuring and scoring (with the worked example), the join of
// occurrences, the threshold, the candidate order, the member order and the
// document search.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/CandidateOrder.h"
#include "engine/ClusterAssignment.h"
#include "engine/FeatureSelection.h"
#include "engine/JoinOccurrences.h"
#include "engine/MeasureContexts.h"
#include "engine/MemberOrder.h"
#include "engine/ScoreCandidate.h"
#include "lexicon/CWordList.h"
#include "lexicon/LexiconFiles.h"
#include "support/TempWorkdir.h"

namespace kelvo_test {
namespace {

using kelvo::Extension;
using kelvo::PhraseCandidate;
using kelvo::Posting;

// Word ids of the worked example; w has a 4-byte text.
constexpr int32_t kW = 3;

class FeatureStepsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> texts(20, "\xB0\xA1\xB0\xA2\xB0\xA3");
    texts[kW] = "\xB0\xA4\xB0\xA5";
    ASSERT_TRUE(kelvo::WriteWordListFile("Dict.wordlist", texts));
    ASSERT_TRUE(words_.Load(std::fopen("Dict.wordlist", "rb")));
    counter_.Resize(20);
    context_.words = &words_;
    context_.counter = &counter_;
    context_.streamCapacity = 10000;
    context_.threshold = 4;
  }
  // A candidate over `occurrences` with `stream` as the batch.
  PhraseCandidate Candidate(std::vector<int32_t> words, const std::vector<Posting>& occurrences) {
    PhraseCandidate c;
    for (size_t k = 0; k < words.size(); ++k) c.words[k] = words[k];
    c.wordCount = static_cast<int32_t>(words.size());
    c.occurrences = occurrences.data();
    c.occurrenceCount = static_cast<int32_t>(occurrences.size());
    context_.stream = stream_.data();
    context_.tokenCount = static_cast<int32_t>(stream_.size());
    return c;
  }

  TempWorkdir dir_;
  kelvo::CWordList words_;
  kelvo::ContextCounter counter_;
  kelvo::FeatureContext context_;
  std::vector<int32_t> stream_;
};

TEST_F(FeatureStepsTest, WorkedExampleOfOneWord) {
  // Ten occurrences of w at odd positions, each after its left token; the
  // first lies at position 0 and so has -1 before it.
  const std::vector<int32_t> left = {-1, 7, 7, 7, 7, 9, 9, 9, -1, -1};
  const std::vector<int32_t> right = {12, 15, 12, 15, 12, 15, 12, 15, 12, 15};
  std::vector<Posting> occurrences;
  for (size_t k = 0; k < left.size(); ++k) {
    if (k > 0) stream_.push_back(left[k]);
    occurrences.push_back(Posting{static_cast<int32_t>(stream_.size()), right[k]});
    stream_.push_back(kW);
  }
  PhraseCandidate c = Candidate({kW}, occurrences);
  ASSERT_TRUE(kelvo::MeasureContexts(c, context_));
  EXPECT_EQ(c.leftContexts, 2);  // 3 + 3, with -1: max(2, sqrt 5)
  EXPECT_EQ(c.rightContexts, 2);
  ASSERT_EQ(c.extensions.size(), 2u);
  EXPECT_EQ(c.extensions[0].wordId, 12);
  EXPECT_EQ(c.extensions[0].frequency, 5);
  EXPECT_EQ(c.extensions[1].wordId, 15);
  kelvo::ScoreCandidate(c, context_);
  EXPECT_EQ(c.weight, 2.0f);  // one word of at most 6 bytes: min(L, R)

  // The 12-extension, here with its own tokens: left 7, 7, 9, 9, -1 two
  // places before, five different ids after.
  stream_ = {7, kW, 12, 7, kW, 12, 9, kW, 12, 9, kW, 12, -1, kW, 12};
  const std::vector<Posting> grown = {{2, 1}, {5, 2}, {8, 4}, {11, 5}, {14, 6}};
  PhraseCandidate q = Candidate({kW, 12}, grown);
  ASSERT_TRUE(kelvo::MeasureContexts(q, context_));
  EXPECT_EQ(q.leftContexts, 2);  // max(2, sqrt(1 + 3 - 1))
  EXPECT_EQ(q.rightContexts, 5);
  EXPECT_TRUE(q.extensions.empty());  // no right id reaches T = 4
  kelvo::ScoreCandidate(q, context_);
  EXPECT_EQ(q.weight, 102.0f);
}

TEST_F(FeatureStepsTest, MeasureRejectsAndCountsNegativeRightTokens) {
  stream_ = {5, kW, 5, kW, 5, kW};
  const std::vector<Posting> sameLeft = {{1, -1}, {3, -1}, {5, -1}};
  PhraseCandidate c = Candidate({kW}, sameLeft);
  EXPECT_FALSE(kelvo::MeasureContexts(c, context_));  // one left id only
  EXPECT_EQ(c.leftContexts, 1);

  stream_ = {5, kW, 6, kW, 7, kW, 8, kW, 9, kW, 10, kW};
  const std::vector<Posting> boundary = {{1, -1}, {3, -1}, {5, -1}, {7, -1}, {9, -1}, {11, -1}};
  PhraseCandidate d = Candidate({kW}, boundary);
  ASSERT_TRUE(kelvo::MeasureContexts(d, context_));
  EXPECT_EQ(d.leftContexts, 6);
  EXPECT_EQ(d.rightContexts, 2);  // 6 negatives + 1 key, then max(2, sqrt 6)
  EXPECT_TRUE(d.extensions.empty());

  PhraseCandidate none = Candidate({kW, 4}, {});
  EXPECT_FALSE(kelvo::MeasureContexts(none, context_));
}

TEST(ContextCountTest, SquareRootIsTakenInSinglePrecision) {
  // 4097^2 - 1 is a float; its single-precision root rounds up to 4097
  // where a double root would truncate to 4096.
  EXPECT_EQ(kelvo::BoundaryContextCount(4097LL * 4097LL), 4097);
  EXPECT_EQ(kelvo::BoundaryContextCount(2), 2);
  EXPECT_EQ(kelvo::BoundaryContextCount(10), 3);
  EXPECT_EQ(kelvo::BoundaryContextCount(26), 5);
}

struct ScoreCase {
  const char* name;
  std::vector<int32_t> words;  // ids into the table below
  int32_t left, right, capacity;
  float weight;
};

class ScoreTest : public testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTest, Weight) {
  TempWorkdir dir;
  // Ids: 0 two bytes, 1 four bytes, 2 six bytes, 3 eight bytes, 4 class 3,
  // 5 class 4 (eight bytes each), 6 no text at all.
  const std::vector<std::string> texts = {"\xB0\xA1",
                                          "\xB0\xA1\xB0\xA2",
                                          "\xB0\xA1\xB0\xA2\xB0\xA3",
                                          "\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4",
                                          "\xB1\xA1\xB1\xA2\xB1\xA3\xB1\xA4",
                                          "\xB2\xA1\xB2\xA2\xB2\xA3\xB2\xA4"};
  ASSERT_TRUE(kelvo::WriteWordListFile("Dict.wordlist", texts));
  ASSERT_TRUE(kelvo::WriteClassFile("stop.ung", {0, 0, 0, 0, 3, 4}));
  kelvo::CWordList words;
  kelvo::CUnigram classes;
  ASSERT_TRUE(words.Load(std::fopen("Dict.wordlist", "rb")));
  ASSERT_TRUE(classes.Load(std::fopen("stop.ung", "rb")));
  kelvo::FeatureContext context;
  context.words = &words;
  context.classes = &classes;
  context.streamCapacity = GetParam().capacity;

  PhraseCandidate c;
  for (size_t k = 0; k < GetParam().words.size(); ++k) c.words[k] = GetParam().words[k];
  c.wordCount = static_cast<int32_t>(GetParam().words.size());
  c.leftContexts = GetParam().left;
  c.rightContexts = GetParam().right;
  kelvo::ScoreCandidate(c, context);
  EXPECT_EQ(c.weight, GetParam().weight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreTest,
    testing::Values(ScoreCase{"LongWord", {3}, 7, 4, 10000, 201},
                    ScoreCase{"SixBytesTakesMinimum", {2}, 7, 4, 10000, 4},
                    ScoreCase{"FourBytesTakesMinimum", {1}, 3, 9, 10000, 3},
                    ScoreCase{"TwoBytesWeighsNothing", {0}, 7, 4, 10000, 0},
                    ScoreCase{"NoTextWeighsNothing", {6}, 7, 4, 10000, 0},
                    ScoreCase{"RightBelowTwo", {3, 1}, 7, 1, 10000, 0},
                    ScoreCase{"EnlargedStreamOneWord", {3}, 7, 4, 10001, 0},
                    ScoreCase{"EnlargedStreamPhrase", {3, 1}, 7, 4, 10001, 202},
                    ScoreCase{"LastWordClass3", {3, 4}, 7, 4, 10000, 0},
                    ScoreCase{"Class3NotLast", {4, 3}, 7, 4, 10000, 202},
                    ScoreCase{"Class4Times30", {5, 3}, 7, 4, 10000, 202 * 30},
                    ScoreCase{"Class4OneWord", {5}, 2, 2, 10000, 101 * 30},
                    ScoreCase{"Class4OnZero", {5, 4}, 7, 4, 10000, 0}),
    [](const testing::TestParamInfo<ScoreCase>& info) { return info.param.name; });

TEST(JoinOccurrencesTest, KeepsPostingsRightAfterParentUpToTheFrequency) {
  PhraseCandidate parent;
  const std::vector<Posting> a = {{1, 0}, {5, 0}, {9, 0}, {20, 0}};
  parent.occurrences = a.data();
  parent.occurrenceCount = 4;
  parent.wordCount = 1;
  const std::vector<Posting> b = {{2, 11}, {3, 12}, {6, 13}, {10, 14}, {21, 15}};

  PhraseCandidate q;
  ASSERT_TRUE(kelvo::JoinOccurrences(parent, b.data(), 5, 10, &q));
  ASSERT_EQ(q.occurrenceCount, 4);
  EXPECT_EQ(q.occurrences[0].position, 2);
  EXPECT_EQ(q.occurrences[1].nextWordId, 13);
  EXPECT_EQ(q.occurrences[3].position, 21);

  // The frequency bounds the list even where more postings would match.
  ASSERT_TRUE(kelvo::JoinOccurrences(parent, b.data(), 5, 2, &q));
  ASSERT_EQ(q.occurrenceCount, 2);
  EXPECT_EQ(q.occurrences[1].position, 6);

  ASSERT_TRUE(kelvo::JoinOccurrences(parent, nullptr, 0, 3, &q));
  EXPECT_EQ(q.occurrenceCount, 0);
}

TEST(JoinOccurrencesTest, SkippingJoinEqualsTheStepByStepWalk) {
  // Sorted lists with repeated positions and long runs on either side.
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    const int32_t spread = 1 + round % 40;
    std::uniform_int_distribution<int32_t> position(0, spread * 20);
    std::vector<Posting> a(static_cast<size_t>(round % 37));
    std::vector<Posting> b(static_cast<size_t>((round * 7) % 300));
    for (Posting& p : a) p = Posting{position(random), 1};
    for (Posting& p : b) p = Posting{position(random), 2};
    auto byPosition = [](const Posting& x, const Posting& y) { return x.position < y.position; };
    std::sort(a.begin(), a.end(), byPosition);
    std::sort(b.begin(), b.end(), byPosition);
    for (size_t k = 0; k < b.size(); ++k) b[k].nextWordId = static_cast<int32_t>(k);
    PhraseCandidate parent;
    parent.occurrences = a.data();
    parent.occurrenceCount = static_cast<int32_t>(a.size());
    const int32_t frequency = 1 + round % 9;
    PhraseCandidate walked;
    PhraseCandidate skipped;
    ASSERT_TRUE(kelvo::JoinOccurrences(parent, b.data(), static_cast<int32_t>(b.size()), frequency,
                                       &walked, false));
    ASSERT_TRUE(kelvo::JoinOccurrences(parent, b.data(), static_cast<int32_t>(b.size()), frequency,
                                       &skipped, true));
    ASSERT_EQ(walked.occurrenceCount, skipped.occurrenceCount) << round;
    for (int32_t k = 0; k < walked.occurrenceCount; ++k) {
      ASSERT_EQ(walked.occurrences[k].nextWordId, skipped.occurrences[k].nextWordId) << round;
    }
  }
}

TEST(ChooseThresholdTest, TenthOfTheAverageAtLeastTwo) {
  struct Row {
    std::vector<int32_t> counts;  // postings of words 0, 1, ...
    int32_t threshold;
  };
  for (const Row& row : std::vector<Row>{
           {{}, 80000}, {{5, 25}, 2}, {{0, 100, 0, 230}, 16}, {{39, 0, 1}, 2}, {{40, 0, 20}, 3}}) {
    kelvo::WordSlotMap slots;
    slots.Resize(8);
    kelvo::CIndexer index(8, &slots);
    int32_t p = 0;
    for (size_t w = 0; w < row.counts.size(); ++w) {
      for (int32_t k = 0; k < row.counts[w]; ++k)
        index.AddPosting(static_cast<int32_t>(w), p++, -1);
    }
    index.Compact();
    EXPECT_EQ(kelvo::ChooseThreshold(index), row.threshold) << testing::PrintToString(row.counts);
  }
}

TEST(CandidateOrderTest, HeavierFirstNearlyEqualByGreaterIndex) {
  std::vector<kelvo::RankedIndex> list = {{0, 1.0f},     {1, 1.000004f}, {2, 2.0f}, {3, 1.0f},
                                          {4, 1.00001f}, {5, 0.0f},      {6, 2.0f}};
  kelvo::SortByCandidateOrder(list);
  std::vector<int32_t> order;
  for (const auto& r : list) order.push_back(r.index);
  EXPECT_EQ(order, (std::vector<int32_t>{6, 2, 4, 3, 1, 0, 5}));
}

// Weights on a grid finer than the tolerance make chains of "equal" pairs
// whose ends are not equal: the case the sort must handle deterministically.
TEST(CandidateOrderTest, ChainsWithinTheToleranceKeepTheEarlierOrder) {
  std::mt19937 random(19);
  for (size_t n : {0, 1, 2, 7, 8, 13, 14, 15, 29, 64, 100, 1001}) {
    for (int round = 0; round < 20; ++round) {
      std::uniform_int_distribution<int> step(0, 12);
      std::vector<kelvo::RankedIndex> list;
      for (size_t i = 0; i < n; ++i) {
        list.push_back({static_cast<int32_t>(i), 1.0f + 2e-6f * static_cast<float>(step(random))});
      }
      std::vector<kelvo::RankedIndex> sorted = list;
      kelvo::SortByCandidateOrder(sorted);
      std::vector<int32_t> got;
      for (const auto& r : sorted) got.push_back(r.index);
      std::vector<int32_t> all = got;
      std::sort(all.begin(), all.end());
      for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(all[i], static_cast<int32_t>(i)) << "not a permutation";
#ifdef __GLIBCXX__
      // The order this toolchain's stable_sort gave before: result files
      // stay as they were.
      std::vector<kelvo::RankedIndex> before = list;
      std::stable_sort(before.begin(), before.end(), kelvo::ComesBefore);
      std::vector<int32_t> expected;
      for (const auto& r : before) expected.push_back(r.index);
      ASSERT_EQ(got, expected) << "n " << n << " round " << round;
#endif
    }
  }
}

TEST(MemberOrderTest, HitsThenNumericSignaturesByValue) {
  struct Row {
    std::vector<std::pair<std::string, int32_t>> input;  // in signature order
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      {{{"a", 3}, {"b", 5}, {"c", 5}}, {"b", "c", "a"}},
      {{{"1", 2}, {"2", 2}}, {"2", "1"}},
      {{{"17", 1}, {"9", 1}}, {"17", "9"}},
      {{{"12", 4}, {"7", 4}, {"x", 4}}, {"12", "7", "x"}},
      // 0 and non-numbers keep their places among themselves.
      {{{"0", 1}, {"b", 1}, {"a", 1}}, {"0", "b", "a"}},
      // Number strings by atoi: "+3.5" reads 3, "2.5\xCD\xF2" reads 2;
      // "\xB5\xDA" "3" (a sign character first) reads 0.
      {{{"+3.5", 1},
        {"2.5\xCD\xF2", 1},
        {"\xB5\xDA"
         "3",
         1},
        {"4", 1}},
       {"4", "+3.5", "2.5\xCD\xF2",
        "\xB5\xDA"
        "3"}},
      {{{"12a", 1}, {"5", 1}}, {"5", "12a"}},
  };
  for (const Row& row : rows) {
    std::vector<kelvo::ScoredSignature> list;
    for (const auto& [signature, score] : row.input) list.push_back({signature.c_str(), score});
    kelvo::SortByMemberOrder(list);
    std::vector<std::string> got;
    for (const auto& s : list) got.push_back(s.signature);
    EXPECT_EQ(got, row.expected);
  }
}

TEST(FindDocumentTest, FirstRecordEndingAtOrAfterThePosition) {
  // Record 0 holds no token (-1), records 1 and 2 share a lastPosition.
  const std::vector<kelvo::DocumentRecord> documents = {{0, -1}, {1, 3}, {2, 3}, {3, 7}};
  std::vector<kelvo::ClusterRecord> clusters;
  kelvo::AssignmentInput input;
  input.documents = &documents;
  kelvo::ClusterAssignment assignment(clusters, input);
  EXPECT_EQ(assignment.FindDocument(0, 0), 1);
  EXPECT_EQ(assignment.FindDocument(3, 0), 1);
  EXPECT_EQ(assignment.FindDocument(4, 0), 3);
  EXPECT_EQ(assignment.FindDocument(7, 2), 3);
  EXPECT_EQ(assignment.FindDocument(2, 2), 2);  // never before the search start
  EXPECT_EQ(assignment.FindDocument(8, 0), -1);
}

}  // namespace
}  // namespace kelvo_test
