// FeatureSelection: the first half of a build. Over the batch's finalised
// index it chooses the minimum occurrence count T, makes the one-word
// candidates, grows every accepted candidate one word to the right at a time
// (up to 50 words), and puts the candidates of fewer than 50 words in the
// candidate order.
//
// With a team of several threads the one-word candidates, and then each
// level of the growth (the children of the candidates made last), are made
// in windows of consecutive words or parents: the window's items are split
// into tasks, each task keeps what it makes, and the tasks' candidates are
// appended in item order, so the candidates, their indexes and the order are
// those of one thread. Every thread counts contexts with its own counter.
#ifndef KELVO_ENGINE_FEATURESELECTION_H_
#define KELVO_ENGINE_FEATURESELECTION_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TaskTeam.h"
#include "engine/ContextCounter.h"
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
  // A collecting index counts as one without postings. `team` (absent: the
  // calling thread alone) runs the steps; the result is the same.
  void Run(const CIndexer& index, TaskTeam* team = nullptr);

  int32_t threshold() const { return context_.threshold; }
  // Every accepted candidate, in the order made; its index is its place here.
  CandidateStore& candidates() { return candidates_; }
  // (index, weight) of every candidate of fewer than 50 words, sorted.
  const std::vector<RankedIndex>& order() const { return order_; }

 private:
  // The one-word candidates, then their children level by level, on the
  // team's threads (a team of one: the caller).
  void MakeOneWordCandidates(const CIndexer& index);
  void Grow(const CIndexer& index);
  // Runs make(k, context, out) for every k in [begin, end) on the team, a
  // window of items at a time, and appends what each window made to the
  // candidates in item order (`out` is a list of the task's or, on a team
  // of one, the store itself). `cost(k)` bounds the candidates item k makes.
  template <typename Make, typename Cost>
  void MakeInItemOrder(size_t begin, size_t end, const Make& make, const Cost& cost);
  // One context per team member, each with its own counter (member 0 the
  // caller's, with the counter of `context_`).
  void PrepareMembers();

  FeatureContext context_;
  TaskTeam* team_ = nullptr;  // while Run runs
  std::vector<FeatureContext> memberContexts_;
  std::vector<std::unique_ptr<ContextCounter>> memberCounters_;  // members 1 and up
  CandidateStore candidates_;                                    // stable references while it grows
  std::vector<RankedIndex> order_;
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_FEATURESELECTION_H_
