// PhraseDocuments: in how many documents a phrase occurs, in all and in one
// topic, found in the texts themselves (GB bytes, matched on character
// boundaries only).
#ifndef KELVO_OVERVIEW_PHRASEDOCUMENTS_H_
#define KELVO_OVERVIEW_PHRASEDOCUMENTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "WorkerTeam.h"

namespace kelvo_overview {

// One phrase to count, and the topic whose documents are counted apart.
struct PhraseQuery {
  std::string phrase;  // GB bytes; an empty phrase is found nowhere
  int32_t topic = -1;  // a topic index of the documents' topics
};

// The documents holding a phrase.
struct PhraseCount {
  size_t inTopic = 0;  // documents of the query's topic
  size_t all = 0;      // documents anywhere, Other included
};

// Counts, for every query, the documents of `texts` whose text holds its
// phrase; `topicOf` gives each document's topic (-1 for Other). The texts
// are shared out among the threads of `team`; the counts do not depend on
// their count.
std::vector<PhraseCount> CountPhraseDocuments(const std::vector<const std::string*>& texts,
                                              const std::vector<int32_t>& topicOf,
                                              const std::vector<PhraseQuery>& queries,
                                              WorkerTeam& team);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_PHRASEDOCUMENTS_H_
