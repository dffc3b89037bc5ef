// Helpers of the build's hot paths: the radix sort of the index's
// (word id, slot) keys, which must order exactly as a comparison sort does;
// the candidate store, whose candidates must stay where they are while later
// ones are appended; the repeat code of kept word ids, which must give back
// exactly what went in, also when coded later on a team of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/TaskTeam.h"
#include "engine/CandidateStore.h"
#include "engine/DocumentTable.h"
#include "engine/RadixSort.h"
#include "engine/RepeatCode.h"

namespace {

// Keys with distinct high halves drawn below `bound`, low half the draw's index.
std::vector<uint64_t> Keys(size_t n, uint64_t bound, uint32_t seed) {
  std::mt19937_64 random(seed);
  std::vector<uint64_t> high;
  while (high.size() < n) {
    for (size_t k = high.size(); k < n; ++k) high.push_back(random() % bound);
    std::sort(high.begin(), high.end());
    high.erase(std::unique(high.begin(), high.end()), high.end());
  }
  std::shuffle(high.begin(), high.end(), random);
  std::vector<uint64_t> keys;
  for (size_t i = 0; i < n; ++i) keys.push_back((high[i] << 32) | static_cast<uint32_t>(i * 7919));
  return keys;
}

TEST(RadixSortTest, OrdersAsAComparisonSort) {
  struct Case {
    size_t n;
    uint64_t bound;  // high halves below this
  };
  // Around the short-list cut, word ids of one, two, three and four bytes,
  // ids that share every byte but the lowest, and the largest id values.
  const std::vector<Case> cases = {
      {0, 10},          {1, 10},        {63, 1000},           {64, 1000},
      {65, 256},        {300, 1 << 16}, {300, 700000},        {2000, 1u << 31},
      {5000, 1u << 24}, {256, 256},     {1000, 0xFFFFFFFFull}};
  uint32_t seed = 1;
  for (const Case& c : cases) {
    std::vector<uint64_t> keys = Keys(c.n, c.bound, seed++);
    std::vector<uint64_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    kelvo::SortByHighHalf(keys);
    EXPECT_EQ(keys, expected) << c.n << " keys below " << c.bound;
  }
  // Already sorted and reversed input.
  std::vector<uint64_t> keys = Keys(500, 1 << 20, 99);
  std::sort(keys.begin(), keys.end());
  const std::vector<uint64_t> sorted = keys;
  kelvo::SortByHighHalf(keys);
  EXPECT_EQ(keys, sorted);
  std::reverse(keys.begin(), keys.end());
  kelvo::SortByHighHalf(keys);
  EXPECT_EQ(keys, sorted);
}

TEST(CandidateStoreTest, KeepsCandidatesInPlaceAcrossChunks) {
  kelvo::CandidateStore store;
  EXPECT_TRUE(store.empty());
  const size_t n = 3 * kelvo::CandidateStore::kChunk + 5;
  std::vector<const kelvo::PhraseCandidate*> places;
  for (size_t i = 0; i < n; ++i) {
    kelvo::PhraseCandidate c;
    c.words[0] = static_cast<int32_t>(i);
    c.wordCount = 2;
    c.occurrenceCount = 1;
    c.ownOccurrences.reset(new kelvo::Posting[1]{{static_cast<int32_t>(i), -1}});
    c.occurrences = c.ownOccurrences.get();
    c.extensions.push_back(kelvo::Extension{static_cast<int32_t>(i), 2});
    places.push_back(&store.push_back(std::move(c)));
  }
  ASSERT_EQ(store.size(), n);
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(&store[i], places[i]) << i;
    EXPECT_EQ(store[i].words[0], static_cast<int32_t>(i));
    EXPECT_EQ(store[i].occurrences, store[i].ownOccurrences.get());
    EXPECT_EQ(store[i].occurrences[0].position, static_cast<int32_t>(i));
    ASSERT_EQ(store[i].extensions.size(), 1u);
  }
  store.clear();
  EXPECT_EQ(store.size(), 0u);
  store.push_back(kelvo::PhraseCandidate{});
  EXPECT_EQ(store[0].wordCount, 0);
}

TEST(RepeatCodeTest, GivesBackTheIdsAndFoldsRepeatedBlocks) {
  struct Case {
    const char* name;
    std::vector<int32_t> ids;
    size_t most;  // codes at most
  };
  std::vector<int32_t> condensed;  // three names, said 9, 4 and 2 times
  for (int k = 0; k < 9; ++k) condensed.insert(condensed.end(), {70, 71, -1});
  for (int k = 0; k < 4; ++k) condensed.insert(condensed.end(), {5, -1});
  for (int k = 0; k < 2; ++k) condensed.insert(condensed.end(), {8, 9, 10, -1});
  std::vector<int32_t> wide;  // a block longer than any looked for
  for (int k = 0; k < 40; ++k) wide.push_back(k % 20);
  std::mt19937 random(7);
  std::vector<int32_t> noise;
  for (int k = 0; k < 3000; ++k) noise.push_back(static_cast<int32_t>(random() % 5) - 1);
  const std::vector<Case> cases = {
      {"empty", {}, 0},
      {"no repeat", {1, 2, 3, -1, 4}, 5},
      {"one id many times", std::vector<int32_t>(10002, 42), 4},
      {"condensed text", condensed, 6 + 3 + 5 + 8},
      {"a repeat too short to fold", {1, 2, 1, 2, 3}, 5},
      {"the marker as an id", {kelvo::kRepeat, 5, kelvo::kRepeat, kelvo::kRepeat}, 16},
      {"blocks longer than looked for", wide, 40},
      {"small alphabet noise", noise, 3000 * 4},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> codes = {99};  // replaced, not appended to
    kelvo::EncodeRepeats(c.ids.data(), c.ids.size(), &codes);
    EXPECT_LE(codes.size(), c.most) << c.name;
    std::vector<int32_t> back;
    kelvo::DecodeRepeats(codes.data(), codes.size(), &back);
    EXPECT_EQ(back, c.ids) << c.name;
  }
  // A cut code ends the ids rather than reading past it.
  std::vector<int32_t> codes;
  kelvo::EncodeRepeats(condensed.data(), condensed.size(), &codes);
  for (size_t cut = 0; cut < codes.size(); ++cut) {
    std::vector<int32_t> back;
    kelvo::DecodeRepeats(codes.data(), cut, &back);
    EXPECT_LE(back.size(), condensed.size());
    EXPECT_TRUE(std::equal(back.begin(), back.end(), condensed.begin())) << cut;
  }
}

// Word ids coded after the assignment, on a team, read back as those coded
// at once; documents added at once between pending ones keep their numbers
// and words; pending documents that are forgotten keep their signatures and
// no words.
TEST(DocumentTableTest, PendingWordIdsReadBackAsThoseCodedAtOnce) {
  std::mt19937 random(3);
  std::vector<std::vector<int32_t>> texts(5000);
  for (std::vector<int32_t>& ids : texts) {
    const size_t length = random() % 40;
    for (size_t k = 0; k < length; ++k) ids.push_back(static_cast<int32_t>(random() % 6) - 1);
  }
  for (int threads : {1, 4}) {
    kelvo::TaskTeam team(threads);
    kelvo::DocumentTable table;
    for (size_t d = 0; d < texts.size(); ++d) {
      const std::string signature = "d" + std::to_string(d);
      const int32_t number = d % 7 == 0
                                 ? table.Add(signature, texts[d].data(), texts[d].size())
                                 : table.AddPending(signature, texts[d].data(), texts[d].size());
      ASSERT_EQ(number, static_cast<int32_t>(d));
    }
    table.EncodePending(&team);
    table.ForgetPending();  // nothing pending any more: changes nothing
    std::vector<int32_t> ids;
    for (size_t d = 0; d < texts.size(); ++d) {
      table.WordIds(static_cast<int32_t>(d), &ids);
      ASSERT_EQ(ids, texts[d]) << threads << " threads, document " << d;
      EXPECT_EQ(table.WordCount(static_cast<int32_t>(d)), static_cast<int32_t>(texts[d].size()));
      EXPECT_EQ(std::string(table.Signature(static_cast<int32_t>(d))), "d" + std::to_string(d));
    }
  }
  kelvo::DocumentTable table;
  table.Add("kept", texts[1].data(), texts[1].size());
  table.AddPending("forgotten", texts[1].data(), texts[1].size());
  table.ForgetPending();
  std::vector<int32_t> ids;
  table.WordIds(0, &ids);
  EXPECT_EQ(ids, texts[1]);
  table.WordIds(1, &ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(table.WordCount(1), 0);
  EXPECT_STREQ(table.Signature(1), "forgotten");
}

}  // namespace
