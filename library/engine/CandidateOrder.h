// The candidate order: heavier first, where weights closer than 5e-6 (their
// difference taken in single precision) count as equal; equal ones by the
// greater index first. It orders the candidates of a build for assignment
// and the clusters for selection.
#ifndef KELVO_ENGINE_CANDIDATEORDER_H_
#define KELVO_ENGINE_CANDIDATEORDER_H_

#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvo {

// A candidate (or cluster) index with its weight.
struct RankedIndex {
  int32_t index;
  float weight;
};

// Whether x comes before y in the candidate order.
inline bool ComesBefore(const RankedIndex& x, const RankedIndex& y) {
  const float d = x.weight - y.weight;
  if (std::fabs(d) >= 5e-6f) return d > 0;
  return x.index > y.index;
}

// Sorts a list given in ascending index order into the candidate order. The
// comparison need not be a strict weak ordering (the tolerance is not
// transitive), so a stable merge sort is used, which stays inside the list
// and is deterministic for any comparison.
void SortByCandidateOrder(std::vector<RankedIndex>& list);

}  // namespace kelvo

#endif  // KELVO_ENGINE_CANDIDATEORDER_H_
