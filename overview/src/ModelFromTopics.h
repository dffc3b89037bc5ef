// ModelFromTopics: the topic model of a built result, the centroids of its
// topics on the rows they were built from, so that new texts can be placed
// without building again.
#ifndef KELVO_OVERVIEW_MODELFROMTOPICS_H_
#define KELVO_OVERVIEW_MODELFROMTOPICS_H_

#include "KelvoOverview.h"
#include "OverviewLexicon.h"
#include "TermVectors.h"
#include "TopicModelFile.h"

namespace kelvo_overview {

// The model of `result`, whose documents have the rows of `vectors` (cut to
// `keepTerms` heaviest): per topic the unit centroid of its documents' rows
// (summed in document order), its label, and the cosine below which a text
// goes to Other, the larger of `otherAbove` and `otherRelative` times the
// topic's score; the words as the lexicon writes them. Throws std::bad_alloc.
TopicModelData ModelFromTopics(const OverviewLexicon& lexicon, const TermVectors& vectors,
                               size_t keepTerms, const Result& result, double otherAbove,
                               double otherRelative);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_MODELFROMTOPICS_H_
