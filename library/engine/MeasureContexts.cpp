/*
 * Counts how varied the tokens on each side of a candidate are, passing first the left and then
 * the right neighbours through one shared counter that is filled, finished, read and cleared for
 * each side.
 */
#include "engine/MeasureContexts.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

// The context count of one counted side.
int32_t ContextCount(const ContextCounter& counter) {
  const int64_t count = counter.negatives() + counter.distinct();
  if (counter.hasMinusOne()) return BoundaryContextCount(count);
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

}  // namespace

// A count of 101 gives 10; counts of 1 to 9 all give 2. A side that met a boundary therefore
// always passes the minimum of 2 below.
int32_t BoundaryContextCount(int64_t count) {
  // Single precision on purpose: the count is a float's square root.
  const float root = std::sqrt(static_cast<float>(count - 1));
  return std::max<int32_t>(2, static_cast<int32_t>(root));
}

bool MeasureContexts(PhraseCandidate& candidate, const FeatureContext& context) {
  ContextCounter& counter = *context.counter;
  const Posting* occurrences = candidate.occurrences;
  const int32_t n = candidate.occurrenceCount;

  // Counters are fetched kLookAhead occurrences ahead of their Add.
  constexpr int32_t kLookAhead = 8;
  // Positions are those of the candidate's last word: two words ending at 7 have their left
  // neighbour at 5. Before the stream's start TokenAt yields -1.
  const int64_t back = candidate.wordCount;
  for (int32_t k = 0; k < n; ++k) {
    if (k + kLookAhead < n) {
      counter.Prefetch(context.TokenAt(occurrences[k + kLookAhead].position - back));
    }
    counter.Add(context.TokenAt(occurrences[k].position - back));
  }
  counter.Finish();
  candidate.leftContexts = ContextCount(counter);
  counter.Clear();
  // The counter is already clear here, ready for the next candidate; the right side stays
  // unmeasured.
  if (candidate.leftContexts < 2) return false;

  for (int32_t k = 0; k < n; ++k) {
    if (k + kLookAhead < n) counter.Prefetch(occurrences[k + kLookAhead].nextWordId);
    counter.Add(occurrences[k].nextWordId);
  }
  counter.Finish();
  candidate.rightContexts = ContextCount(counter);
  candidate.extensions.clear();
  // Must come before Clear, since the extensions are read from the right side's counts.
  counter.CollectExtensions(context.threshold, context.classes, &candidate.extensions);
  counter.Clear();
  return true;
}

}  // namespace kelvo
