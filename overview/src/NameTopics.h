// NameTopics: the phrase clusters of each topic (the second level), its
// label from their phrases, the scores and the order of topics.
#ifndef KELVO_OVERVIEW_NAMETOPICS_H_
#define KELVO_OVERVIEW_NAMETOPICS_H_

#include <vector>

#include "AssignDocuments.h"
#include "KelvoOverview.h"

namespace kelvo_overview {

// Fills `*result` from the assignment: a phrase cluster belongs to the topic
// that holds most of its members (ties to the lower topic) when that is at
// least half of them; a topic's label is the phrases of its clusters, those
// with most members in the topic (then the better-fitting ones) first, at
// most `labelPhrases` distinct ones; topics are ordered largest first.
void NameTopics(const std::vector<PhraseCluster>& clusters, const Assignment& assignment,
                size_t labelPhrases, Result* result);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_NAMETOPICS_H_
