// ClusterAssignment: the second half of a build. Each candidate of positive
// weight, taken in the candidate order, becomes a cluster named by its text
// whose members are the signed documents it occurs in; a name that a cluster
// of an earlier build already bears is merged into that cluster instead.
//
// With document tracking on, one document is counted at most twice over the
// whole build, new members keep the document's word ids (at most 10002), a
// feature without members is dropped, and once the cluster list holds more
// than 2 * maxClus records every further feature is dropped.
#ifndef KELVO_ENGINE_CLUSTERASSIGNMENT_H_
#define KELVO_ENGINE_CLUSTERASSIGNMENT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ClusterRecord.h"
#include "engine/EngineLimits.h"
#include "engine/PhraseCandidate.h"
#include "lexicon/CWordList.h"

namespace kelvo {

// What the assignment reads of the engine's batch and settings.
struct AssignmentInput {
  const int32_t* stream = nullptr;                     // the batch's token ids
  int32_t tokenCount = 0;
  const std::vector<DocumentRecord>* documents = nullptr;  // signed documents, in order
  const CWordList* words = nullptr;                    // word texts for the names
  bool trackDocuments = false;
  int32_t maxClus = kDefaultListLimit;
};

class ClusterAssignment {
 public:
  static constexpr int32_t kMaxWordIds = 10002;

  // Assigns into `clusters`, which holds the clusters of earlier builds.
  ClusterAssignment(std::vector<ClusterRecord>& clusters, const AssignmentInput& input);
  ClusterAssignment(const ClusterAssignment&) = delete;
  ClusterAssignment& operator=(const ClusterAssignment&) = delete;

  // Turns one candidate into a cluster, merges it or drops it, then releases
  // the candidate's own occurrence list.
  void AssignCandidate(PhraseCandidate& candidate);
  // The first document record from `start` on whose lastPosition is at least
  // p, or -1 when there is none.
  int32_t FindDocument(int32_t p, int32_t start) const;

 private:
  // The name map (greatest index per name) and the documents' use counters,
  // made just before the first assignment.
  void Prepare();
  // Finds the candidate's member documents for `cluster`.
  void FindMembers(const PhraseCandidate& candidate, ClusterRecord& cluster);
  std::string NameOf(const PhraseCandidate& candidate) const;

  std::vector<ClusterRecord>& clusters_;
  AssignmentInput input_;
  bool prepared_ = false;
  std::unordered_map<std::string, int32_t> nameMap_;
  // How often each document, by signature, has been counted in this build:
  // one counter per distinct signature, and each record's counter.
  std::vector<int32_t> useCount_;
  std::vector<int32_t> useOfRecord_;
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CLUSTERASSIGNMENT_H_
