// ClusterAssignment: the second half of a build. Each candidate of positive
// weight, taken in the candidate order, becomes a cluster named by its text
// whose members are the signed documents it occurs in; a name that a cluster
// of an earlier build already bears is merged into that cluster instead.
//
// With document tracking on, one document is counted at most twice over the
// whole build, new members keep the document's word ids (at most 10002), a
// feature without members is dropped, and once the cluster list holds more
// than 2 * maxClus records every further feature is dropped.
//
// Members enter the DocumentTable once per record and build, whatever the
// number of clusters they join; the document of an occurrence is found by a
// galloping search forward from the previous one (occurrences ascend), so a
// candidate costs its occurrences times the log of the gaps between them.
#ifndef KELVO_ENGINE_CLUSTERASSIGNMENT_H_
#define KELVO_ENGINE_CLUSTERASSIGNMENT_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/BatchSignatures.h"
#include "engine/ClusterRecord.h"
#include "engine/DocumentTable.h"
#include "engine/EngineLimits.h"
#include "engine/PhraseCandidate.h"
#include "lexicon/CWordList.h"

namespace kelvo {

// What the assignment reads of the engine's batch and settings.
struct AssignmentInput {
  const int32_t* stream = nullptr;  // the batch's token ids
  int32_t tokenCount = 0;
  const std::vector<DocumentRecord>* documents = nullptr;  // signed documents, in order
  const BatchSignatures* signatures = nullptr;             // their signatures, by number
  DocumentTable* table = nullptr;                          // where members are kept
  const CWordList* words = nullptr;                        // word texts for the names
  bool trackDocuments = false;
  int32_t maxClus = kDefaultListLimit;
  // New members' word ids are only noted (DocumentTable::AddPending), to be
  // coded after the assignment; else coded as each member is made.
  bool pendingWordIds = false;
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
  // Merges or appends one cluster made elsewhere (its members numbered in
  // the input's table, in signature order), as AssignCandidate does with
  // the cluster it makes; `cluster` is left moved from. False, with nothing
  // taken, once the list is capped: every later cluster would be dropped.
  bool AssignCluster(ClusterRecord& cluster);
  // The first document record from `start` on whose lastPosition is at least
  // p, or -1 when there is none. Galloping: cheap when the record is near.
  int32_t FindDocument(int32_t p, int32_t start) const;

 private:
  // The name map (greatest index per name) and the documents' use counters,
  // made just before the first assignment.
  void Prepare();
  // Finds the candidate's member documents for `cluster`, in signature order.
  void FindMembers(const PhraseCandidate& candidate, ClusterRecord& cluster);
  // The record's document in the table, added on first use in this build.
  int32_t TableDocument(int32_t record);
  std::string NameOf(const PhraseCandidate& candidate) const;
  // Whether the list is full for this build: every further feature dropped.
  bool Capped() const;
  // Puts a made cluster into the list: merged by name into a cluster of an
  // earlier build, appended, or dropped without members when tracking.
  void Place(ClusterRecord& cluster);
  // Whether table document a's signature orders before b's.
  bool SignatureBefore(int32_t a, int32_t b) const;
  // Puts `from`'s members into `into` (both in signature order); an entry of
  // `from` replaces one of `into` with the same signature.
  void MergeMembers(std::vector<MemberEntry>& into, std::vector<MemberEntry>& from) const;

  std::vector<ClusterRecord>& clusters_;
  AssignmentInput input_;
  bool prepared_ = false;
  std::unordered_map<std::string, int32_t> nameMap_;
  // How often each document, by its signature's number, has been counted in
  // this build.
  std::vector<int32_t> useCount_;
  // Each record's document in the table, or -1 before its first membership.
  std::vector<int32_t> tableOfRecord_;
  // For each signature number, the serial of the last cluster that gave it
  // an entry and that entry's place, so repeated signatures share one entry.
  std::vector<int32_t> entryCluster_;
  std::vector<int32_t> entryPlace_;
  int32_t clusterSerial_ = 0;
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CLUSTERASSIGNMENT_H_
