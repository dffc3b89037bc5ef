// MergePhraseClusters: agglomerative merging of phrase clusters by the
// cosine of their documents' centroids in the latent space.
#ifndef KELVO_OVERVIEW_MERGEPHRASECLUSTERS_H_
#define KELVO_OVERVIEW_MERGEPHRASECLUSTERS_H_

#include <cstddef>
#include <vector>

#include "LatentSpace.h"

namespace kelvo_overview {

// When merging stops.
struct MergeStop {
  size_t groups = 0;      // stop at this many groups (0: no count)
  double similarity = 0;  // stop when no two groups are this similar
};

// Groups of documents (each a list of document indexes) merged two at a
// time, the closest pair first (cosine of the sums of their rows; ties to the
// lower indexes), until `stop` holds. Returns the groups as ascending lists
// of indexes into `groups`, ordered by their first index.
std::vector<std::vector<size_t>> MergePhraseClusters(const LatentSpace& space,
                                                     const std::vector<std::vector<size_t>>& groups,
                                                     const MergeStop& stop);

// The groups MergePhraseClusters gives with `similarity` and each of
// `counts` as the number of groups to stop at, in the order of `counts`,
// from one run of merges: merging to fewer groups passes through every
// state of merging to more.
std::vector<std::vector<std::vector<size_t>>> MergePhraseClustersTo(
    const LatentSpace& space, const std::vector<std::vector<size_t>>& groups,
    const std::vector<size_t>& counts, double similarity);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_MERGEPHRASECLUSTERS_H_
