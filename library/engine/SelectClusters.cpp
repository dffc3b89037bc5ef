/*
 * Ranks the clusters through light index and weight pairs, then moves the winners into a new list
 * in rank order, which replaces the caller's. Each winner's members are ranked too, but the list
 * is cut only when it exceeds the limit.
 */
#include "engine/SelectClusters.h"

#include <algorithm>
#include <utility>

#include "engine/CandidateOrder.h"
#include "engine/MemberOrder.h"

namespace kelvo {

void SelectClusters(std::vector<ClusterRecord>& clusters, const DocumentTable& table,
                    int32_t maxClus, int32_t maxDoc) {
  std::vector<RankedIndex> ranked;
  ranked.reserve(clusters.size());
  for (size_t i = 0; i < clusters.size(); ++i) {
    ranked.push_back(RankedIndex{static_cast<int32_t>(i), clusters[i].weight});
  }
  SortByCandidateOrder(ranked);

  // A negative limit counts as zero; cast unclamped, it would become a huge size_t and keep
  // everything.
  const size_t keep = std::min(ranked.size(), static_cast<size_t>(std::max(maxClus, 0)));
  const size_t keepMembers = static_cast<size_t>(std::max(maxDoc, 0));
  std::vector<ClusterRecord> selected;
  selected.reserve(keep);
  for (size_t k = 0; k < keep; ++k) {
    // Each old record is taken once, so its parts can be moved, not copied.
    ClusterRecord& old = clusters[static_cast<size_t>(ranked[k].index)];
    ClusterRecord record;
    record.name = std::move(old.name);
    record.weight = old.weight;
    std::vector<ScoredSignature> members;
    members.reserve(old.members.size());
    for (size_t m = 0; m < old.members.size(); ++m) {
      const MemberEntry& entry = old.members[m];
      members.push_back(ScoredSignature{table.Signature(entry.document), entry.hits, m});
    }
    SortByMemberOrder(members);
    if (members.size() > keepMembers) {
      // The best keepMembers, back in signature order.
      std::vector<size_t> kept;
      kept.reserve(keepMembers);
      for (size_t m = 0; m < keepMembers; ++m) kept.push_back(members[m].item);
      // Hits 5, 3, 9 with maxDoc 2 rank as places 2, 0, 1; the kept 2, 0 become 0, 2, the order
      // the members came in.
      std::sort(kept.begin(), kept.end());
      record.members.reserve(kept.size());
      for (size_t m : kept) record.members.push_back(old.members[m]);
    } else {
      record.members = std::move(old.members);
    }
    selected.push_back(std::move(record));
  }
  // The old records, some already moved from, are destroyed with `selected` on return.
  clusters.swap(selected);
}

}  // namespace kelvo
