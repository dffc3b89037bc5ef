/*
 * Folds back-to-back copies of a block in an id sequence and unfolds them again. The encoder walks
 * greedily from left to right, takes at each position the block whose copies cover the most ids,
 * and folds it only where that is shorter than the plain ids. The decoder reverses this in one
 * pass.
 */
#include "engine/RepeatCode.h"

#include <algorithm>

namespace kelvo {

namespace {

// How many times the block ids[at..at+p) follows itself from `at` on.
size_t Repeats(const int32_t* ids, size_t count, size_t at, size_t p) {
  size_t r = 1;
  while (at + (r + 1) * p <= count && std::equal(ids + at, ids + at + p, ids + at + r * p)) ++r;
  return r;
}

}  // namespace

void EncodeRepeats(const int32_t* ids, size_t count, std::vector<int32_t>* codes) {
  codes->clear();
  size_t i = 0;
  while (i < count) {
    size_t bestBlock = 0, bestRepeats = 1;
    const size_t last = std::min(count, i + kMaxBlock + 1);
    for (size_t j = i + 1; j < last; ++j) {
      if (ids[j] != ids[i]) continue;
      const size_t p = j - i;
      // A later j only makes p larger, so no second copy could fit either.
      if (i + 2 * p > count) break;
      const size_t r = Repeats(ids, count, i, p);
      // On equal cover the shorter block wins: for 7 7 7 7, p = 1 covers four ids and p = 2 no
      // more.
      if (r >= 2 && r * p > bestRepeats * bestBlock) {
        bestBlock = p;
        bestRepeats = r;
      }
    }
    // A fold costs three codes more than its block.
    if (bestBlock > 0 && bestBlock * bestRepeats > bestBlock + 3) {
      codes->push_back(kRepeat);
      codes->push_back(static_cast<int32_t>(bestBlock));
      codes->push_back(static_cast<int32_t>(bestRepeats));
      codes->insert(codes->end(), ids + i, ids + i + bestBlock);
      i += bestBlock * bestRepeats;
    } else if (ids[i] == kRepeat) {
      codes->insert(codes->end(), {kRepeat, 1, 1, kRepeat});
      ++i;
    } else {
      codes->push_back(ids[i++]);
    }
  }
}

void DecodeRepeats(const int32_t* codes, size_t count, std::vector<int32_t>* ids) {
  size_t i = 0;
  while (i < count) {
    if (codes[i] != kRepeat) {
      ids->push_back(codes[i++]);
      continue;
    }
    if (count - i < 3) return;
    const int32_t p = codes[i + 1], r = codes[i + 2];
    // The check above keeps count - i - 3 from wrapping below zero.
    if (p <= 0 || r <= 0 || static_cast<size_t>(p) > count - i - 3) return;
    const int32_t* block = codes + i + 3;
    // Block ids are copied unread, so a kRepeat inside one is plain data.
    for (int32_t k = 0; k < r; ++k) ids->insert(ids->end(), block, block + p);
    i += 3 + static_cast<size_t>(p);
  }
}

}  // namespace kelvo
