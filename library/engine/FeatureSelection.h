// FeatureSelection: the first half of a build. Over the batch's finalised
// index it chooses the minimum occurrence count T, makes the one-word
// candidates, grows every accepted candidate one word to the right at a time
// (up to 50 words), and puts the candidates of fewer than 50 words in the
// candidate order.
#ifndef KELVO_ENGINE_FEATURESELECTION_H_
#define KELVO_ENGINE_FEATURESELECTION_H_

#include <cstdint>
#include <vector>

#include "engine/CIndexer.h"
#include "engine/CandidateStore.h"
#include "engine/CandidateOrder.h"
#include "engine/FeatureContext.h"
#include "engine/PhraseCandidate.h"

namespace kelvo {

// T: a tenth of the average posting count of the words that have postings
// (800000 when none has), at least 2.
int32_t ChooseThreshold(const CIndexer& index);

class FeatureSelection {
 public:
  // `context` gives stream, classes, texts and scratch; its threshold is set
  // by Run.
  explicit FeatureSelection(const FeatureContext& context);
  FeatureSelection(const FeatureSelection&) = delete;
  FeatureSelection& operator=(const FeatureSelection&) = delete;

  // Finds, weighs and orders the candidates of a finalised index, which must
  // outlive the candidates (one-word candidates read its postings in place).
  // A collecting index counts as one without postings.
  void Run(const CIndexer& index);

  int32_t threshold() const { return context_.threshold; }
  // Every accepted candidate, in the order made; its index is its place here.
  CandidateStore& candidates() { return candidates_; }
  // (index, weight) of every candidate of fewer than 50 words, sorted.
  const std::vector<RankedIndex>& order() const { return order_; }

 private:
  void MakeOneWordCandidates(const CIndexer& index);
  void Grow(const CIndexer& index);

  FeatureContext context_;
  CandidateStore candidates_;  // stable references while it grows
  std::vector<RankedIndex> order_;
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_FEATURESELECTION_H_
