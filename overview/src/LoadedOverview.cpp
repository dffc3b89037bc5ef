#include "LoadedOverview.h"

#include <new>

#include "ParallelRanges.h"
#include "TermVectors.h"
#include "WorkerTeam.h"

namespace kelvo_overview {

std::unique_ptr<Overview> Overview::Open(const std::string& lexiconDir, std::string* error) {
  std::string reason;
  std::unique_ptr<LoadedOverview> overview(new (std::nothrow) LoadedOverview());
  if (overview == nullptr) {
    reason = "out of memory";
  } else if (overview->Load(lexiconDir, &reason)) {
    return overview;
  }
  if (error != nullptr) *error = reason;
  return nullptr;
}

bool LoadedOverview::Build(const std::vector<Document>& documents,
                           const std::vector<PhraseCluster>& clusters, const Options& options,
                           Result* result, std::string* error) const {
  return BuildTuned(documents, clusters, options, Tuning(), result, error);
}

bool LoadedOverview::BuildTuned(const std::vector<Document>& documents,
                                const std::vector<PhraseCluster>& clusters, const Options& options,
                                const Tuning& tuning, Result* result, std::string* error) const {
  std::string ignored;
  std::string& reason = error != nullptr ? *error : ignored;
  if (result == nullptr) {
    reason = "no result given";
    return false;
  }
  if (options.topics < 0 || options.minTopicSize < 0) {
    reason = "topics and minimum topic size must not be negative";
    return false;
  }
  for (const PhraseCluster& c : clusters) {
    for (const size_t m : c.members) {
      if (m >= documents.size()) {
        reason = "cluster " + std::to_string(c.id) + " names document " + std::to_string(m) +
                 " of " + std::to_string(documents.size());
        return false;
      }
    }
  }
  try {
    std::vector<const std::string*> texts;
    texts.reserve(documents.size());
    for (const Document& d : documents) texts.push_back(&d.text);
    // One team of threads serves every parallel loop of the build.
    WorkerTeam team(OverviewThreads());
    TermVectors vectors;
    // k-means sees each document's heaviest terms only: the rows are cut
    // as they are made, and the full rows are never held at once.
    if (!vectors.Build(lexicon_, texts, tuning.singleWeight, tuning.assignTerms)) {
      throw std::bad_alloc();
    }
    Result built;
    BuildTopics(texts, std::move(vectors), clusters, options, tuning, &built);
    *result = std::move(built);
    return true;
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
    return false;
  }
}

}  // namespace kelvo_overview
