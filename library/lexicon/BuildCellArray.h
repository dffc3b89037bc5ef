// BuildCellArray: the growing double array of a trie build, with the search
// for a node's children offset.
//
// Cells at or above the capacity count as free. Whenever a cell t at or
// above the capacity is read or written through At(), the array first grows
// to t + 100 cells. Two views of the free cells speed up the search: a
// next-free-cell forest (next_[i] == i for a free cell, a taken cell points
// further up; path compression on every search) and a bitset (bit i set
// when cell i is free).
#ifndef KELVO_LEXICON_BUILDCELLARRAY_H_
#define KELVO_LEXICON_BUILDCELLARRAY_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lexicon/CPDAT.h"

namespace kelvo {

class BuildCellArray {
 public:
  // `capacity` free cells.
  explicit BuildCellArray(int32_t capacity);

  int32_t capacity() const { return static_cast<int32_t>(cells_.size()); }
  std::vector<Cell>& cells() { return cells_; }

  // Cell t, growing the array to t + 100 cells first when t >= capacity().
  Cell& At(int32_t t) {
    if (t >= capacity()) Grow(t + 100);
    return cells_[t];
  }
  // Marks cell t taken (At(t) was called; the caller sets the fields).
  void Take(int32_t t);

  // The first offset b >= 1, other than s when the node ends a word, at
  // which every cell b + indices[j] is free: where a search trying
  // b = 1, 2, ... and reading the children's cells in order would stop.
  // The array grows exactly as that search's reads make it grow.
  int32_t FindChildrenOffset(const std::vector<int32_t>& indices, int32_t s, bool endsWord);

 private:
  bool IsFree(int32_t t) {
    const Cell& cell = At(t);
    return cell.base == -1 && cell.check == -1;
  }
  int32_t FindFree(int32_t x);
  uint64_t FreeBits(int64_t pos);
  void Grow(int32_t capacity);
  void EnsureBits(size_t words);
  void ReplayGrowth(const std::vector<int32_t>& indices, int32_t maxChildIndex, int32_t s,
                    bool endsWord, int32_t found);

  std::vector<Cell> cells_;
  std::vector<int32_t> next_;
  std::vector<uint64_t> freeBits_;
};

}  // namespace kelvo

#endif  // KELVO_LEXICON_BUILDCELLARRAY_H_
