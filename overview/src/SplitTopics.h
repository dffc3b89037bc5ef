// SplitTopics: a topic whose documents form two separated groups becomes two.
#ifndef KELVO_OVERVIEW_SPLITTOPICS_H_
#define KELVO_OVERVIEW_SPLITTOPICS_H_

#include <cstddef>
#include <vector>

#include "AssignDocuments.h"
#include "LatentSpace.h"

namespace kelvo_overview {

// The documents of each topic of `assignment`, with every topic of at least
// 2 * `minSize` documents that falls apart split in two: its documents are
// grouped by 2-means in the latent space (started from the document least
// like the topic and the one least like that, ties to the lower index), and
// the topic splits when each group holds `minSize` documents or more and the
// groups' centroids have a cosine below `separatedBelow`. Topics keep their
// order, a split topic's second group coming last. Deterministic.
std::vector<std::vector<size_t>> SplitSeparatedTopics(const LatentSpace& space,
                                                      const Assignment& assignment, size_t minSize,
                                                      double separatedBelow);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_SPLITTOPICS_H_
