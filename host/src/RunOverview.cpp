#include "RunOverview.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <unordered_map>

#include "TextEncoding.h"

namespace kelvocluster {

bool BuildRunOverview(const std::string& lexiconDir, const RunResult& run,
                      std::vector<std::string> texts, int topics, int minTopicSize,
                      kelvo_overview::Result* overview, std::string* error) {
  std::unique_ptr<kelvo_overview::Overview> builder =
      kelvo_overview::Overview::Open(lexiconDir, error);
  if (builder == nullptr) return false;
  return BuildRunOverview(*builder, run, std::move(texts), topics, minTopicSize, overview, error);
}

bool BuildRunOverview(const kelvo_overview::Overview& builder, const RunResult& run,
                      std::vector<std::string> texts, int topics, int minTopicSize,
                      kelvo_overview::Result* overview, std::string* error) {
  std::vector<kelvo_overview::Document> documents;
  documents.reserve(run.documents.size());
  std::unordered_map<std::string, size_t> index;
  for (size_t d = 0; d < run.documents.size(); ++d) {
    index.emplace(run.documents[d].signature, d);
    documents.push_back({Utf8ToGb(run.documents[d].signature),
                         d < texts.size() ? std::move(texts[d]) : std::string()});
  }
  std::vector<kelvo_overview::PhraseCluster> clusters;
  clusters.reserve(run.clusters.size());
  for (const RunCluster& c : run.clusters) {
    kelvo_overview::PhraseCluster cluster;
    cluster.id = c.id;
    for (const std::string& word : c.labelWords) cluster.label.push_back(Utf8ToGb(word));
    for (const std::string& signature : c.documents) {
      const auto found = index.find(signature);
      if (found != index.end()) cluster.members.push_back(found->second);
    }
    clusters.push_back(std::move(cluster));
  }
  kelvo_overview::Options options;
  options.topics = topics;
  options.minTopicSize = minTopicSize;
  return builder.Build(documents, clusters, options, overview, error);
}

bool AddOverviewToJson(const RunResult& run, const kelvo_overview::Result& overview,
                       std::string* json, std::string* error) {
  using Json = nlohmann::ordered_json;
  std::vector<std::string> signatures;
  signatures.reserve(run.documents.size());
  for (const RunDocument& d : run.documents) signatures.push_back(d.signature);
  try {
    const Json object = Json::parse(kelvo_overview::FormatOverviewJson(overview, &signatures));
    // The json format's text is an object dumped with an indent of two and
    // a newline; the overview goes in as its last member, one level in, the
    // same bytes as the whole dumped again, without reading it back.
    static const std::string kEnd = "\n}\n";
    if (json->size() > kEnd.size() + 1 &&
        json->compare(json->size() - kEnd.size(), kEnd.size(), kEnd) == 0) {
      const std::string inner =
          object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
      std::string member = ",\n  \"overview\": ";
      member.reserve(member.size() + inner.size() + inner.size() / 8 + kEnd.size());
      for (const char c : inner) {
        member += c;
        if (c == '\n') member += "  ";
      }
      json->resize(json->size() - kEnd.size());
      *json += member;
      *json += kEnd;
      return true;
    }
    Json root = Json::parse(*json);
    root["overview"] = object;
    *json = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return true;
  } catch (const nlohmann::json::exception& e) {
    *error = std::string("the overview's JSON does not parse: ") + e.what();
    return false;
  }
}

std::string FormatOverviewText(const RunResult& run, const kelvo_overview::Result& overview,
                               size_t firstDocs) {
  size_t placed = 0;
  for (const kelvo_overview::Topic& t : overview.topics) placed += t.documents.size();
  std::string out = "\nOverview: " + std::to_string(overview.topics.size()) + " topics, " +
                    std::to_string(placed) + " documents placed, " +
                    std::to_string(overview.other.size()) + " in Other\n\n" +
                    "topic   size  score  label\n";
  char head[64];
  for (size_t t = 0; t < overview.topics.size(); ++t) {
    const kelvo_overview::Topic& topic = overview.topics[t];
    std::snprintf(head, sizeof head, "%5zu  %5zu  %5.2f  ", t, topic.documents.size(), topic.score);
    out += head;
    for (size_t i = 0; i < topic.label.size(); ++i) {
      out += (i > 0 ? " " : "") + GbToUtf8(topic.label[i]);
    }
    out += "\n";
    for (size_t i = 0; i < topic.documents.size() && i < firstDocs; ++i) {
      out += "                     " + run.documents[topic.documents[i].document].signature + "\n";
    }
    if (topic.documents.size() > firstDocs) {
      out += "                     ... and " + std::to_string(topic.documents.size() - firstDocs) +
             " more\n";
    }
  }
  if (!overview.other.empty()) {
    std::snprintf(head, sizeof head, "other  %5zu         ", overview.other.size());
    out += std::string(head) + "(in no topic)\n";
  }
  return out;
}

}  // namespace kelvocluster
