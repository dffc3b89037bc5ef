// SelectClusters: keeps the maxClus heaviest clusters, each with its maxDoc
// best members.
#ifndef KELVO_ENGINE_SELECTCLUSTERS_H_
#define KELVO_ENGINE_SELECTCLUSTERS_H_

#include <cstdint>
#include <vector>

#include "engine/ClusterRecord.h"
#include "engine/DocumentTable.h"

namespace kelvo {

// Orders the clusters by the candidate order (weight, then greater index
// first), keeps the first maxClus of them and, of each, the first maxDoc
// members in the member order (hits descending, numeric signatures by value),
// whose signatures `table` holds; kept members stay in signature order.
void SelectClusters(std::vector<ClusterRecord>& clusters, const DocumentTable& table,
                    int32_t maxClus, int32_t maxDoc);

}  // namespace kelvo

#endif  // KELVO_ENGINE_SELECTCLUSTERS_H_
