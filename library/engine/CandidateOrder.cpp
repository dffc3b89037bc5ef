#include "engine/CandidateOrder.h"

#include <algorithm>
#include <cstddef>

namespace kelvo {

namespace {

// Sorted runs begin this long; the merges double them.
constexpr size_t kRunLength = 7;

// Insertion sort of [first, last): each element moves left past every
// element it comes before.
void InsertionSort(RankedIndex* first, RankedIndex* last) {
  if (first == last) return;
  for (RankedIndex* i = first + 1; i != last; ++i) {
    const RankedIndex value = *i;
    if (ComesBefore(value, *first)) {
      std::move_backward(first, i, i + 1);
      *first = value;
      continue;
    }
    // Stops at *first at the latest: value does not come before it.
    RankedIndex* hole = i;
    while (ComesBefore(value, *(hole - 1))) {
      *hole = *(hole - 1);
      --hole;
    }
    *hole = value;
  }
}

// Merges [a, aEnd) and [b, bEnd) into out, front to back; an element of the
// second run goes first only when it comes before the first run's. The
// second run may end where out ends (the last merge of a sort), so its rest
// is already in place when out meets it.
RankedIndex* MergeForward(const RankedIndex* a, const RankedIndex* aEnd, const RankedIndex* b,
                          const RankedIndex* bEnd, RankedIndex* out) {
  while (a != aEnd && b != bEnd) *out++ = ComesBefore(*b, *a) ? *b++ : *a++;
  out = std::copy(a, aEnd, out);
  if (out == b) return out + (bEnd - b);
  return std::copy(b, bEnd, out);
}

// Merges [a, aEnd) and [b, bEnd) into the range ending at outEnd, back to
// front; the same rule as MergeForward, read from the other end.
void MergeBackward(const RankedIndex* a, const RankedIndex* aEnd, const RankedIndex* b,
                   const RankedIndex* bEnd, RankedIndex* outEnd) {
  if (a == aEnd) {
    std::copy_backward(b, bEnd, outEnd);
    return;
  }
  if (b == bEnd) return;  // the first run is in place already
  --aEnd;
  --bEnd;
  for (;;) {
    if (ComesBefore(*bEnd, *aEnd)) {
      *--outEnd = *aEnd;
      if (a == aEnd) {
        std::copy_backward(b, bEnd + 1, outEnd);
        return;
      }
      --aEnd;
    } else {
      *--outEnd = *bEnd;
      if (b == bEnd) return;
      --bEnd;
    }
  }
}

// One pass over [first, last): neighbouring runs of `run` elements merged
// into out, the short tail merged with what precedes it.
void MergePass(const RankedIndex* first, const RankedIndex* last, RankedIndex* out, size_t run) {
  while (static_cast<size_t>(last - first) >= 2 * run) {
    out = MergeForward(first, first + run, first + run, first + 2 * run, out);
    first += 2 * run;
  }
  const size_t head = std::min(static_cast<size_t>(last - first), run);
  MergeForward(first, first + head, first + head, last, out);
}

// Bottom-up merge sort of [first, last) through `buffer` (as long as the
// range): runs of kRunLength by insertion, then passes that double the run
// length, alternately into the buffer and back, ending in the range.
void SortHalf(RankedIndex* first, RankedIndex* last, RankedIndex* buffer) {
  const size_t n = static_cast<size_t>(last - first);
  RankedIndex* run = first;
  for (; static_cast<size_t>(last - run) >= kRunLength; run += kRunLength) {
    InsertionSort(run, run + kRunLength);
  }
  InsertionSort(run, last);
  for (size_t length = kRunLength; length < n;) {
    MergePass(first, last, buffer, length);
    length *= 2;
    MergePass(buffer, buffer + n, first, length);
    length *= 2;
  }
}

}  // namespace

void SortByCandidateOrder(std::vector<RankedIndex>& list) {
  if (list.empty()) return;
  RankedIndex* first = list.data();
  RankedIndex* last = first + list.size();
  RankedIndex* middle = first + (list.size() + 1) / 2;
  std::vector<RankedIndex> buffer(static_cast<size_t>(middle - first));
  SortHalf(first, middle, buffer.data());
  SortHalf(middle, last, buffer.data());
  // The first half is never the shorter: merge from the front when the
  // halves are equal, else from the back, with the second half set aside.
  if (middle - first == last - middle) {
    RankedIndex* kept = std::copy(first, middle, buffer.data());
    MergeForward(buffer.data(), kept, middle, last, first);
  } else {
    RankedIndex* kept = std::copy(middle, last, buffer.data());
    MergeBackward(first, middle, buffer.data(), kept, last);
  }
}

}  // namespace kelvo
