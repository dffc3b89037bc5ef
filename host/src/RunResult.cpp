/*
 * Marks which part of the full report is listed, yet keeps clusters and members past the limits so
 * that totals can still be told.
 */
#include "RunResult.h"

#include <algorithm>
#include <unordered_set>

namespace kelvocluster {

RunResult MakeRunResult(const ResultDocument& all, std::vector<RunDocument> documents,
                        int maxClusters, int maxDocs) {
  RunResult run;
  run.clusnum = std::min<long>(all.clusnum, maxClusters);
  run.documents = std::move(documents);
  std::unordered_set<std::string> inListed;
  for (const ResultCluster& cluster : all.clusters) {
    if (cluster.documents.empty()) continue;
    RunCluster entry;
    entry.id = cluster.id;
    entry.labelWords = cluster.labelWords;
    entry.documents = cluster.documents;
    // A negative maxDocs counts as 0, as the cast to size_t would otherwise make it huge.
    entry.listed = std::min(entry.documents.size(), static_cast<size_t>(std::max(maxDocs, 0)));
    if (cluster.id < maxClusters) {
      ++run.listedClusters;
      // Members past maxDocs go in too: a document cut from the listing still belongs to a listed
      // cluster.
      inListed.insert(entry.documents.begin(), entry.documents.end());
    }
    run.clusters.push_back(std::move(entry));
  }
  for (size_t i = 0; i < run.documents.size(); ++i) {
    if (inListed.count(run.documents[i].signature) == 0) run.unclustered.push_back(i);
  }
  return run;
}

}  // namespace kelvocluster
