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
// tolerance is not transitive, so ComesBefore is no strict weak ordering and
// no standard sort may be given it; this is a merge sort of our own that
// is deterministic for any comparison and gives the same order with every
// standard library. Each half of the list (the first one the longer by at
// most one) is sorted bottom-up: runs of 7 by insertion, then passes that
// merge neighbouring runs, a run's element staying ahead unless the later
// one comes before it; the halves are then merged, from the front when they
// are equally long, else from the back. Stable where ComesBefore is a
// strict weak ordering.
void SortByCandidateOrder(std::vector<RankedIndex>& list);

}  // namespace kelvo

#endif  // KELVO_ENGINE_CANDIDATEORDER_H_
