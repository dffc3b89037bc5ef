#include "engine/CandidateOrder.h"

#include <algorithm>

namespace kelvo {

void SortByCandidateOrder(std::vector<RankedIndex>& list) {
  std::stable_sort(list.begin(), list.end(), ComesBefore);
}

}  // namespace kelvo
