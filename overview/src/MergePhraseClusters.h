// MergePhraseClusters: agglomerative merging of phrase clusters by the
// cosine of their documents' centroids.
#ifndef KELVO_OVERVIEW_MERGEPHRASECLUSTERS_H_
#define KELVO_OVERVIEW_MERGEPHRASECLUSTERS_H_

#include <cstddef>
#include <vector>

#include "SparseCentroid.h"

namespace kelvo_overview {

// When merging stops.
struct MergeStop {
  size_t groups = 0;       // stop at this many groups (0: no count)
  double similarity = 0;   // stop when no two groups are this similar
};

// Merges the closest two groups (centroid of their summed documents, kept to
// `keep` terms; terms below termCount) until `stop` holds; groups start as one per centroid. Ties go
// to the lower indexes. Returns the groups as ascending lists of indexes into
// `centroids`, ordered by their first index. `centroids` is consumed.
std::vector<std::vector<size_t>> MergePhraseClusters(std::vector<SparseCentroid> centroids,
                                                     uint32_t termCount, const MergeStop& stop,
                                                     size_t keep,
                                                     CentroidMaker* maker);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_MERGEPHRASECLUSTERS_H_
