// ContextCounter: counts how often each token id occurs among the neighbours
// of one candidate's occurrences, reused from candidate to candidate without
// allocating per token. Ids 0..size-1 are counted in a dense table that is
// reset only where it was touched; -1 has a counter of its own; any other id
// (from a foreign block file) goes to a small list that is sorted on demand.
//
// Use: Add every neighbour, Finish, read the results, Clear.
#ifndef KELVO_ENGINE_CONTEXTCOUNTER_H_
#define KELVO_ENGINE_CONTEXTCOUNTER_H_

#include <cstdint>
#include <vector>

#include "engine/PhraseCandidate.h"
#include "lexicon/CUnigram.h"

namespace kelvo {

class ContextCounter {
 public:
  ContextCounter() = default;
  ContextCounter(const ContextCounter&) = delete;
  ContextCounter& operator=(const ContextCounter&) = delete;

  // Makes the dense table cover ids 0..size-1; costs nothing when it already
  // does. When memory runs out every id is counted in the sorted list instead.
  void Resize(int32_t size);
  // Frees the table's memory.
  void Release();
  // The ids the dense table covers (0..size()-1).
  int32_t size() const { return denseSize_; }

  // Counts one neighbour id.
  void Add(int32_t id) {
    if (id >= 0 && id < denseSize_) {
      if (dense_[static_cast<size_t>(id)]++ == 0) touched_.push_back(id);
      return;
    }
    if (id < 0) ++negatives_;
    if (id == -1) {
      ++minusOnes_;
    } else {
      others_.push_back(id);
    }
  }
  // Asks the processor to fetch the counter of an id ahead of its Add, so
  // that a run of Adds overlaps its cache misses. Changes nothing.
  void Prefetch(int32_t id) const {
#if defined(__GNUC__) || defined(__clang__)
    if (id >= 0 && id < denseSize_) __builtin_prefetch(dense_.data() + id, 1);
#else
    (void)id;
#endif
  }
  // Ends the counting of one side; required before the readings below.
  void Finish();
  // Number of Adds of a negative id.
  int64_t negatives() const { return negatives_; }
  // Number of distinct ids added.
  int64_t distinct() const;
  // Whether -1 was added.
  bool hasMinusOne() const { return minusOnes_ > 0; }
  // Appends (id, count) for every id of 0 or more counted at least minCount
  // times whose class in `classes` is not 1, in ascending id order.
  void CollectExtensions(int32_t minCount, const CUnigram* classes,
                         std::vector<Extension>* out) const;
  // Forgets all counts.
  void Clear();

 private:
  std::vector<int32_t> dense_;  // count per id below denseSize_
  int32_t denseSize_ = 0;
  std::vector<int32_t> touched_;  // ids with a dense count, in first-seen order
  std::vector<int32_t> others_;   // every other id except -1, one entry per Add
  int64_t minusOnes_ = 0;
  int64_t negatives_ = 0;
  int64_t distinctOthers_ = 0;  // set by Finish
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CONTEXTCOUNTER_H_
