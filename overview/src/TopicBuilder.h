// TopicBuilder: the topics of a corpus from its term vectors and the
// library's phrase clusters, with every setting of the method in one place.
#ifndef KELVO_OVERVIEW_TOPICBUILDER_H_
#define KELVO_OVERVIEW_TOPICBUILDER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "KelvoOverview.h"
#include "TermVectors.h"
#include "TopicModelFile.h"
#include "WorkerTeam.h"

namespace kelvo_overview {

// The method's settings. The defaults are the shipped method.
struct Tuning {
  double singleWeight = 0.5;         // weight of single-character words against longer ones
  size_t baseClusters = 300;         // phrase clusters taken as bases, in weight order
  size_t baseMinMembers = 2;         // fewest members of a base
  size_t latentDims = 50;            // dimensions of the latent space
  size_t documentsPerDimension = 6;  // at most N / this many dimensions
  size_t latentTerms = 48;      // heaviest terms per document that the latent space sees (0: all)
  int powerSteps = 2;           // power iterations finding it
  uint64_t seed = 20240601;     // the start of its pseudo-random directions
  double autoSimilarity = 0.8;  // automatic granularity: merge while groups are this similar
  std::vector<size_t> starts = {2,
                                4};  // with K asked: further starts from K times these, merged to K
  double splitBelow =
      0.3;  // automatic: a topic whose two halves are less alike than this splits (0: never)
  size_t plusPlusStarts = 3;  // with K asked: further starts seeded by k-means++ (seeds seed+1...)
  size_t assignTerms =
      100;  // heaviest terms per document that k-means on tf-idf rows sees (0: all)
  double settledShare =
      0.001;              // k-means stops when a round moves this share of the documents or fewer
  int latentRounds = 15;  // centroid moves of each start in the latent space
  int rounds = 40;        // centroid moves of the assignment
  double placeAboveAuto = 0.0;  // automatic granularity: below this cosine a document is Other
  double placeAboveK = 0.02;    // with K asked: below this cosine a document is Other
  double placeRelativeAuto =
      0.3;  // automatic: below this share of its topic's mean cosine a document is Other
  double seedShare =
      0.25;              // automatic: seeds below this share of the smallest topic size are dropped
  double moveAbove = 0;  // only documents this close move their topic's centroid
  size_t minTopicSizeAuto = 0;  // automatic: fewest documents (0: max(2, N / 200))
  size_t labelPhrases = 5;      // phrases in a label
};

// Builds the topics of `options` into `*result` from the documents' texts
// (GB bytes, one per document) and their term rows, each already cut to
// its `tuning.assignTerms` heaviest terms (TermVectors::Build with that
// `keep`) with `lexicon`; `vectors` is taken over. Every parallel step
// runs on the threads of `team`, with the same result for any count. With `model` given,
// also the topic model of the result (ModelFromTopics). Throws
// std::bad_alloc when memory runs out.
void BuildTopics(WorkerTeam& team, const std::vector<const std::string*>& texts,
                 TermVectors vectors, const std::vector<PhraseCluster>& clusters,
                 const Options& options, const Tuning& tuning, const OverviewLexicon& lexicon,
                 Result* result, TopicModelData* model = nullptr);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_TOPICBUILDER_H_
