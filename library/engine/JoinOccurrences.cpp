#include "engine/JoinOccurrences.h"

#include <new>

namespace kelvo {

namespace {

// The first index from `from` on (below `end`) whose position is at least
// `target`, for a list in non-decreasing position order: a gallop from the
// cursor, then a binary search inside the last step. Same as moving the
// cursor one entry at a time while the position is below the target.
int32_t SkipBelow(const Posting* list, int32_t from, int32_t end, int64_t target) {
  int32_t low = from;  // list[low - 1] (when low > from) is below target
  int32_t step = 1;
  int32_t high = from;
  while (high < end && list[high].position < target) {
    low = high + 1;
    high = (end - high > step) ? high + step : end;
    if (step < (1 << 30)) step *= 2;
  }
  // The answer lies in [low, high].
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (list[mid].position < target) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

}  // namespace

bool JoinOccurrences(const PhraseCandidate& parent, const Posting* postings, int32_t count,
                     int32_t frequency, PhraseCandidate* grown, bool ascending) {
  grown->ownOccurrences.reset();
  grown->occurrences = nullptr;
  grown->occurrenceCount = 0;
  if (frequency <= 0) return true;  // room for nothing: no occurrence
  std::unique_ptr<Posting[]> list(new Posting[static_cast<size_t>(frequency)]);

  const Posting* a = parent.occurrences;
  const int32_t aCount = parent.occurrenceCount;
  int32_t i = 0;
  int32_t j = 0;
  int32_t made = 0;
  while (i < aCount && j < count) {
    const int64_t after = static_cast<int64_t>(a[i].position) + 1;
    const int64_t at = postings[j].position;
    if (at == after) {
      list[static_cast<size_t>(made++)] = postings[j];
      ++i;
      ++j;
      if (made == frequency) break;
    } else if (at < after) {
      j = ascending ? SkipBelow(postings, j + 1, count, after) : j + 1;
    } else {
      // A's cursor moves while its position + 1 is below `at`.
      i = ascending ? SkipBelow(a, i + 1, aCount, at - 1) : i + 1;
    }
  }
  grown->ownOccurrences = std::move(list);
  grown->occurrences = grown->ownOccurrences.get();
  grown->occurrenceCount = made;
  return true;
}

}  // namespace kelvo
