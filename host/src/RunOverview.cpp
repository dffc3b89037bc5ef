/*
 * Turns a run's UTF-8 signatures, labels and member lists into the GB documents and index-based
 * clusters that the overview builder takes. The overload with a lexicon directory opens a builder
 * for one call and hands on to the other, which goes through the documents first, since clusters
 * refer to them by index.
 */
#include "RunOverview.h"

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
    // A signature that occurs twice keeps the index of its first document, as emplace does not
    // overwrite.
    index.emplace(run.documents[d].signature, d);
    // Text d belongs to document d; when fewer texts than documents came, the rest get an empty
    // text.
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
      // A member signature that no document carries is dropped from the cluster.
      if (found != index.end()) cluster.members.push_back(found->second);
    }
    clusters.push_back(std::move(cluster));
  }
  kelvo_overview::Options options;
  options.topics = topics;
  options.minTopicSize = minTopicSize;
  return builder.Build(documents, clusters, options, overview, error);
}

}  // namespace kelvocluster
