// AssignDocuments: every document to its most similar topic, with the topic
// centroids moved to their documents and the assignment repeated (spherical
// k-means started from the given seeds).
#ifndef KELVO_OVERVIEW_ASSIGNDOCUMENTS_H_
#define KELVO_OVERVIEW_ASSIGNDOCUMENTS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LatentSpace.h"
#include "TermVectors.h"
#include "WorkerTeam.h"

namespace kelvo_overview {

// How the assignment runs.
struct AssignRule {
  int rounds = 10;            // centroid moves after the first assignment, at most
  size_t settledChanges = 0;  // a round that moves this few documents ends the moves
  double placeAbove = 0;      // a document whose best cosine is below this goes to Other
  double placeRelative =
      0;  // at the end, a document below this share of its topic's mean cosine goes to Other
  double moveAbove = 0;     // only documents this close to their topic move its centroid
  size_t minTopicSize = 1;  // a topic with fewer documents is dissolved, its documents reassigned
};

// Per document its topic (-1 for Other) and its cosine to that topic.
struct Assignment {
  std::vector<int32_t> topic;
  std::vector<float> score;
  size_t topicCount = 0;  // topics are 0..topicCount-1, none empty, in seed order
};

// Assigns, on the threads of `team` (the same result for any count of
// them), the documents of `space` to topics that start as the centroids of
// the `seeds` (document lists; an empty seed is dropped). Ties go to the
// lower topic. Deterministic. Throws std::bad_alloc when memory runs out.
// Space is LatentSpace or TermVectors (faster on one thread with its
// inverted rows built).
template <typename Space>
Assignment AssignDocuments(WorkerTeam& team, const Space& space,
                           const std::vector<std::vector<size_t>>& seeds, const AssignRule& rule);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_ASSIGNDOCUMENTS_H_
