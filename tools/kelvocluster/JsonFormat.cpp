/*
 * Builds the result as an ordered_json tree, which keeps keys in the order they are inserted, and
 * prints it indented by two spaces.
 */
#include <nlohmann/json.hpp>

#include "ResultFormats.h"

namespace kelvocluster {

std::string FormatJson(const ResultDocument& result) {
  nlohmann::ordered_json clusters = nlohmann::ordered_json::array();
  long rank = 0;
  for (const ResultCluster& cluster : result.clusters) {
    nlohmann::ordered_json entry;
    entry["id"] = cluster.id;
    entry["rank"] = rank++;
    entry["label"] = cluster.labelWords;
    entry["size"] = cluster.documents.size();
    entry["documents"] = cluster.documents;
    clusters.push_back(std::move(entry));
  }
  nlohmann::ordered_json root;
  root["clusnum"] = result.clusnum;
  root["clusters"] = std::move(clusters);
  // The replace handler puts U+FFFD for invalid UTF-8, where the default would throw.
  return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace kelvocluster
