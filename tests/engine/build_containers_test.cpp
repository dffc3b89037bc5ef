// Two helpers of the build's hot paths: the radix sort of the index's
// (word id, slot) keys, which must order exactly as a comparison sort does,
// and the candidate store, whose candidates must stay where they are while
// later ones are appended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/CandidateStore.h"
#include "engine/RadixSort.h"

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
  const std::vector<Case> cases = {{0, 10},       {1, 10},          {63, 1000},     {64, 1000},
                                   {65, 256},     {300, 1 << 16},   {300, 700000},  {2000, 1u << 31},
                                   {5000, 1u << 24}, {256, 256},    {1000, 0xFFFFFFFFull}};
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

}  // namespace
