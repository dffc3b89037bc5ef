/*
 * Builds the whole result as one JSON tree and prints it at the end. The ordered type keeps keys
 * in the order they are assigned, so the order of statements is the order in the output. Preview
 * arrays appear only when some document has a preview, and then run parallel to their signature
 * arrays.
 */
#include <nlohmann/json.hpp>

#include <unordered_map>

#include "ResultFormats.h"

namespace kelvocluster {

std::string FormatJson(const RunResult& run) {
  using Json = nlohmann::ordered_json;
  // Clusters name documents by signature, not by index, so their previews need this lookup. The
  // pointers refer into `run`, which outlives the map; for a repeated signature, emplace keeps the
  // first non-empty preview.
  std::unordered_map<std::string, const std::string*> previewOf;
  for (const RunDocument& d : run.documents) {
    if (!d.preview.empty()) previewOf.emplace(d.signature, &d.preview);
  }
  const bool withPreviews = !previewOf.empty();
  auto previewFor = [&](const std::string& signature) {
    const auto found = previewOf.find(signature);
    return found == previewOf.end() ? std::string() : *found->second;
  };

  Json unclustered = Json::array();
  Json unclusteredPreviews = Json::array();
  for (size_t index : run.unclustered) {
    unclustered.push_back(run.documents[index].signature);
    if (withPreviews) unclusteredPreviews.push_back(run.documents[index].preview);
  }
  Json clusters = Json::array();
  for (size_t rank = 0; rank < run.listedClusters; ++rank) {
    const RunCluster& cluster = run.clusters[rank];
    Json documents = Json::array();
    Json previews = Json::array();
    for (size_t i = 0; i < cluster.listed; ++i) {
      documents.push_back(cluster.documents[i]);
      if (withPreviews) previews.push_back(previewFor(cluster.documents[i]));
    }
    Json entry;
    entry["id"] = cluster.id;
    entry["rank"] = rank;
    entry["label"] = cluster.labelWords;
    // The full count, while the array holds the listed ones: 12 documents with 5 listed give size
    // 12 and five entries.
    entry["size"] = cluster.documents.size();
    entry["listed"] = cluster.listed;
    entry["documents"] = std::move(documents);
    if (withPreviews) entry["previews"] = std::move(previews);
    clusters.push_back(std::move(entry));
  }
  Json root;
  root["clusnum"] = run.clusnum;
  root["clusterCount"] = run.clusters.size();
  root["documentCount"] = run.documents.size();
  root["listedClusters"] = run.listedClusters;
  root["unclusteredCount"] = run.unclustered.size();
  root["unclustered"] = std::move(unclustered);
  if (withPreviews) root["unclusteredPreviews"] = std::move(unclusteredPreviews);
  root["clusters"] = std::move(clusters);
  // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
  // would throw.
  return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace kelvocluster
