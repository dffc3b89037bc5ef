// The member order: documents by score descending; equal scores by the
// signature's integer value, greater first, when both signatures are number
// strings that read as non-zero integers; other ties unordered.
#ifndef KELVO_ENGINE_MEMBERORDER_H_
#define KELVO_ENGINE_MEMBERORDER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvo {

// One document to order: its signature (NUL-terminated), its score (hits)
// and whatever the caller needs to find it again.
struct ScoredSignature {
  const char* signature;
  int32_t score;
  size_t item = 0;
};

// Sorts the list into the member order. Pairs the order leaves unordered
// keep their input order, so the result is deterministic; the sort never
// leaves the list even though the order is not a strict weak ordering.
void SortByMemberOrder(std::vector<ScoredSignature>& list);

}  // namespace kelvo

#endif  // KELVO_ENGINE_MEMBERORDER_H_
