// NameTopics: the phrase clusters of each topic (the second level), its
// label from their phrases, the scores and the order of topics.
#ifndef KELVO_OVERVIEW_NAMETOPICS_H_
#define KELVO_OVERVIEW_NAMETOPICS_H_

#include <string>
#include <vector>

#include "AssignDocuments.h"
#include "KelvoOverview.h"
#include "WholePhrases.h"
#include "WorkerTeam.h"

namespace kelvo_overview {

// Fills `*result` from the assignment: a phrase cluster belongs to the topic
// that holds most of its members (ties to the lower topic) when that is at
// least half of them, listed with most members in the topic (then the
// better-fitting ones) first. A topic's label is at most `labelPhrases` of
// their phrases: those found in the texts (`texts`, one per document) of
// more documents inside the topic than outside, the ones that cover most of
// the topic with fewest elsewhere first, none within another. Topics are
// ordered largest first. The threads of `team` read the texts.
// The phrases are taken in their whole form (WholePhrases); boilerplate and
// single characters name no topic, unless nothing else would.
void NameTopics(const std::vector<const std::string*>& texts,
                const std::vector<PhraseCluster>& clusters, const Assignment& assignment,
                size_t labelPhrases, WorkerTeam& team, Result* result);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_NAMETOPICS_H_
