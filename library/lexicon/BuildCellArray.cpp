#include "lexicon/BuildCellArray.h"

#include <algorithm>

namespace kelvo {

BuildCellArray::BuildCellArray(int32_t capacity) : cells_(capacity, kFreeCell), next_(capacity) {
  for (int32_t i = 0; i < capacity; ++i) next_[i] = i;
}

void BuildCellArray::Take(int32_t t) {
  next_[t] = t + 1;
  const size_t word = static_cast<size_t>(t) >> 6;
  EnsureBits(word + 1);
  freeBits_[word] &= ~(uint64_t{1} << (t & 63));
}

int32_t BuildCellArray::FindFree(int32_t x) {
  const int32_t size = static_cast<int32_t>(next_.size());
  int32_t root = x;
  while (root < size && next_[root] != root) root = next_[root];
  while (x < size && next_[x] != x) {
    const int32_t up = next_[x];
    next_[x] = root;
    x = up;
  }
  return root;
}

// Bit k: whether cell pos + k is free. Reads no cell, so nothing grows.
uint64_t BuildCellArray::FreeBits(int64_t pos) {
  const size_t word = static_cast<size_t>(pos >> 6);
  const unsigned shift = static_cast<unsigned>(pos & 63);
  EnsureBits(word + 2);
  if (shift == 0) return freeBits_[word];
  return (freeBits_[word] >> shift) | (freeBits_[word + 1] << (64 - shift));
}

void BuildCellArray::Grow(int32_t capacity) {
  const int32_t old = this->capacity();
  cells_.resize(capacity, kFreeCell);
  next_.resize(capacity);
  for (int32_t i = old; i < capacity; ++i) next_[i] = i;
}

void BuildCellArray::EnsureBits(size_t words) {
  if (freeBits_.size() < words) freeBits_.resize(words + words / 2 + 64, ~uint64_t{0});
}

int32_t BuildCellArray::FindChildrenOffset(const std::vector<int32_t>& indices, int32_t s,
                                           bool endsWord) {
  // Windows of 64 offsets are tested at once on the bitset; a window starts
  // only where the first child's cell is free.
  const int32_t anchor = indices[0];
  int64_t b0 = FindFree(1 + anchor) - anchor;
  int32_t found;
  for (;;) {
    uint64_t fits = ~uint64_t{0};
    for (int32_t index : indices) {
      fits &= FreeBits(b0 + index);
      if (fits == 0) break;
    }
    if (endsWord && s >= b0 && s < b0 + 64) fits &= ~(uint64_t{1} << (s - b0));
    if (fits != 0) {
      found = static_cast<int32_t>(b0 + __builtin_ctzll(fits));
      break;
    }
    b0 = FindFree(static_cast<int32_t>(b0 + 64 + anchor)) - anchor;
  }
  // Only a search that reads beyond the capacity grows the array: the
  // offsets up to `found` read cells up to found + the largest index.
  const int32_t maxChildIndex = *std::max_element(indices.begin(), indices.end());
  if (static_cast<int64_t>(found) + maxChildIndex >= capacity()) {
    ReplayGrowth(indices, maxChildIndex, s, endsWord, found);
  }
  return found;
}

// Repeats the step-by-step search's reads for the offsets up to `found`
// that could read a cell at or above the capacity. Offsets whose first
// child's cell is taken read only that cell, which lies below the
// capacity, and are skipped through the forest.
void BuildCellArray::ReplayGrowth(const std::vector<int32_t>& indices, int32_t maxChildIndex,
                                  int32_t s, bool endsWord, int32_t found) {
  const int32_t anchor = indices[0];
  const int32_t low = std::max(1, capacity() - maxChildIndex);
  for (int32_t f = FindFree(low + anchor); f - anchor <= found; f = FindFree(f + 1)) {
    const int32_t b = f - anchor;
    if (endsWord && b == s) continue;
    for (int32_t index : indices) {
      if (!IsFree(b + index)) break;
    }
  }
}

}  // namespace kelvo
