#include "engine/MemberOrder.h"

#include <algorithm>
#include <cstdlib>

#include "lexicon/IsNumberString.h"

namespace kelvo {

namespace {

// A signature's place in the numeric tie-break: its integer as the C
// library's atoi reads it, when it is a number string that reads non-zero.
struct SortKey {
  int32_t score;
  bool numeric;
  int32_t value;
  size_t input;  // place in the input list
};

SortKey KeyOf(const ScoredSignature& entry, size_t input) {
  SortKey key{entry.score, false, 0, input};
  const char* text = entry.signature;
  if (IsNumberString(text)) {
    const int32_t value = static_cast<int32_t>(std::strtol(text, nullptr, 10));
    if (value != 0) {
      key.numeric = true;
      key.value = value;
    }
  }
  return key;
}

}  // namespace

void SortByMemberOrder(std::vector<ScoredSignature>& list) {
  // A total order that keeps every pair the member order fixes: score
  // descending; within one score the numeric signatures first, by value
  // descending; the rest in input order.
  std::vector<SortKey> keys;
  keys.reserve(list.size());
  for (size_t k = 0; k < list.size(); ++k) keys.push_back(KeyOf(list[k], k));
  std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.numeric != b.numeric) return a.numeric;
    if (a.numeric && a.value != b.value) return a.value > b.value;
    return false;
  });
  std::vector<ScoredSignature> sorted;
  sorted.reserve(list.size());
  for (const SortKey& key : keys) sorted.push_back(list[key.input]);
  list.swap(sorted);
}

}  // namespace kelvo
