// The single step of every walk over a CPDAT's arrays, shared by the
// lookups (segmentation does the same arithmetic with its checks merged into
// one branch, see SegmentText.cpp). Arithmetic is unsigned so that no cell
// content, however damaged, can overflow or index outside 0..maxIndex.
#ifndef KELVO_LEXICON_TRIEWALK_H_
#define KELVO_LEXICON_TRIEWALK_H_

#include <cstdint>

#include "lexicon/CPDAT.h"

namespace kelvo {

// abs(base) as an unsigned offset; INT32_MIN gives 2^31 without overflow.
inline uint32_t ChildOffset(int32_t base) {
  return base < 0 ? 0u - static_cast<uint32_t>(base) : static_cast<uint32_t>(base);
}

// The cell reached from `offset` over a character of index `index` when its
// check is `expected`, or -1 when the step fails (unknown character, cell
// above maxIndex, or a check naming another parent). maxIndex must be >= 0
// and cells 0..maxIndex readable.
inline int32_t WalkStep(const Cell* cells, int32_t maxIndex, int32_t index, uint32_t offset,
                        int32_t expected) {
  if (index < 0) return -1;
  const uint32_t t = offset + static_cast<uint32_t>(index);  // < 2^32: offset <= 2^31
  if (t > static_cast<uint32_t>(maxIndex)) return -1;
  if (cells[t].check != expected) return -1;
  return static_cast<int32_t>(t);
}

// Whether cell t is a leaf: a word end (base < 0) that no longer word
// continues, marked by base -t. Cell 0 is never one: base 0 there is no
// word end (not negative) but children at offset 0, and the walks go on
// to them (a word cannot end at cell 0 without a child offset).
inline bool IsLeaf(int32_t base, int32_t t) { return (base < 0) & (base == -t); }

}  // namespace kelvo

#endif  // KELVO_LEXICON_TRIEWALK_H_
