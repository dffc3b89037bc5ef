/*
 * Renders a result, its topics, or both as JSON text. The three views share OverviewObject for
 * topics, RoundedScore for scores and Dump for the final text. Clusters and topics refer to
 * documents by index into result.documents, and the views use those indexes without a range check,
 * so topics must belong to the same result. Keys come out in the order they are assigned.
 */
#include <nlohmann/json.hpp>

#include <cmath>

#include "Views.h"

namespace kelvo_host {

namespace {

using Json = nlohmann::ordered_json;

// Invalid UTF-8 in a label or preview is replaced by U+FFFD instead of making dump throw; other
// non-ASCII text is written as it is, not escaped.
std::string Dump(const Json& json) {
  return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Json OverviewObject(const Result& result, const Topics& topics) {
  Json list = Json::array();
  for (size_t t = 0; t < topics.topics.size(); ++t) {
    const Topic& topic = topics.topics[t];
    Json clusters = Json::array();
    for (size_t c : topic.clusters) {
      // Clusters beyond listedClusters are left out, so an id given here can also be found in the
      // cluster list of JsonView.
      if (c < result.listedClusters) clusters.push_back(result.clusters[c].id);
    }
    Json documents = Json::array();
    for (const TopicDocument& d : topic.documents) {
      const Document& doc = result.documents[d.document];
      Json entry;
      entry["signature"] = doc.id;
      entry["preview"] = doc.preview;
      entry["score"] = RoundedScore(d.score);
      documents.push_back(std::move(entry));
    }
    Json entry;
    // A topic's id is its position in topics.topics, the same number AssignmentJsonView writes as
    // a document's topic.
    entry["id"] = t;
    entry["label"] = topic.label;
    entry["score"] = RoundedScore(topic.score);
    entry["size"] = topic.documents.size();
    entry["clusters"] = std::move(clusters);
    entry["documents"] = std::move(documents);
    list.push_back(std::move(entry));
  }
  Json other = Json::array();
  for (size_t d : topics.other) other.push_back(result.documents[d].id);
  Json root;
  root["topicCount"] = topics.topics.size();
  root["topics"] = std::move(list);
  // A braced list of pairs that each begin with a string becomes an object, here one with the keys
  // "size" and "documents".
  root["other"] = {{"size", topics.other.size()}, {"documents", std::move(other)}};
  return root;
}

}  // namespace

// Clamps to 0..1 and keeps four decimals: 0.123456 becomes 1234.56, rounds to 1235 and gives
// 0.1235.
double RoundedScore(double score) {
  // Written as a negation so that NaN, for which every comparison is false, also gives 0.
  if (!(score > 0)) return 0;
  if (score > 1) return 1;
  return std::round(score * 10000) / 10000;
}

std::string JsonView(const Result& result, const Topics* topics) {
  Json unclustered = Json::array();
  Json unclusteredPreviews = Json::array();
  // Filled in step with the ids, an empty preview included, so that equal positions mean the same
  // document.
  for (size_t index : result.unclustered) {
    unclustered.push_back(result.documents[index].id);
    unclusteredPreviews.push_back(result.documents[index].preview);
  }
  Json clusters = Json::array();
  for (size_t rank = 0; rank < result.listedClusters; ++rank) {
    const Cluster& cluster = result.clusters[rank];
    Json documents = Json::array();
    Json previews = Json::array();
    // Needs cluster.listed to be no larger than the number of members; "size" below still tells
    // the full count.
    for (size_t i = 0; i < cluster.listed; ++i) {
      documents.push_back(result.documents[cluster.members[i]].id);
      previews.push_back(result.documents[cluster.members[i]].preview);
    }
    Json entry;
    entry["id"] = cluster.id;
    entry["rank"] = rank;
    entry["label"] = cluster.label;
    entry["size"] = cluster.members.size();
    entry["listed"] = cluster.listed;
    entry["documents"] = std::move(documents);
    entry["previews"] = std::move(previews);
    clusters.push_back(std::move(entry));
  }
  Json root;
  root["clusnum"] = result.clusnum;
  root["clusterCount"] = result.clusters.size();
  root["documentCount"] = result.documents.size();
  root["listedClusters"] = result.listedClusters;
  root["unclusteredCount"] = result.unclustered.size();
  root["unclustered"] = std::move(unclustered);
  root["unclusteredPreviews"] = std::move(unclusteredPreviews);
  root["clusters"] = std::move(clusters);
  // A null `topics` leaves the key out altogether rather than writing an empty overview.
  if (topics != nullptr) root["overview"] = OverviewObject(result, *topics);
  return Dump(root);
}

// Inverts the topic lists into one entry per document, in the order of result.documents. A
// document named by several topics keeps the last one, with that topic's score.
std::string AssignmentJsonView(const Result& result, const Topics& topics) {
  const size_t count = result.documents.size();
  // -1 stays for a document that no topic names; its score stays 0.
  std::vector<long> topicOf(count, -1);
  std::vector<double> scoreOf(count, 0);
  Json list = Json::array();
  for (size_t t = 0; t < topics.topics.size(); ++t) {
    for (const TopicDocument& d : topics.topics[t].documents) {
      topicOf[d.document] = static_cast<long>(t);
      scoreOf[d.document] = d.score;
    }
    Json entry;
    entry["id"] = t;
    entry["label"] = topics.topics[t].label;
    entry["size"] = topics.topics[t].documents.size();
    list.push_back(std::move(entry));
  }
  Json documents = Json::array();
  for (size_t d = 0; d < count; ++d) {
    Json entry;
    entry["id"] = result.documents[d].id;
    entry["preview"] = result.documents[d].preview;
    entry["topic"] = topicOf[d];
    entry["score"] = RoundedScore(scoreOf[d]);
    documents.push_back(std::move(entry));
  }
  Json root;
  root["topicCount"] = topics.topics.size();
  root["topics"] = std::move(list);
  root["documents"] = std::move(documents);
  return Dump(root);
}

std::string TopicsJsonView(const Result& result, const Topics& topics) {
  return Dump(OverviewObject(result, topics));
}

}  // namespace kelvo_host
