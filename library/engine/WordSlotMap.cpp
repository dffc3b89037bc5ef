#include "engine/WordSlotMap.h"

#include <algorithm>
#include <new>
#include <vector>

namespace kelvo {

bool WordSlotMap::Resize(int32_t size) {
  if (size < 0) size = 0;
  if (size == size_) return true;
  if (hashed_) {
    Wipe(used_);
    size_ = size;
    return true;
  }
  std::vector<int32_t> fresh(static_cast<size_t>(size), kFree);
  slots_.swap(fresh);
  size_ = size;
  return true;
}

void WordSlotMap::Release() {
  std::vector<int32_t>().swap(slots_);
  std::vector<int32_t>().swap(keys_);
  size_ = 0;
  used_ = assigned_ = 0;
}

void WordSlotMap::Assign(int32_t wordId, int32_t slot) {
  if (!hashed_) {
    slots_[static_cast<size_t>(wordId)] = slot;
    return;
  }
  size_t at = Probe(wordId);
  if (keys_[at] != wordId) {
    MakeRoom();  // a no-op after the caller's own
    at = Probe(wordId);
    keys_[at] = wordId;
    slots_[at] = kFree;
    ++used_;
  }
  if (slots_[at] == kFree && slot != kFree) ++assigned_;
  if (slots_[at] != kFree && slot == kFree) --assigned_;
  slots_[at] = slot;
}

void WordSlotMap::Clear(int32_t wordId) {
  if (!hashed_) {
    slots_[static_cast<size_t>(wordId)] = kFree;
    return;
  }
  if (keys_.empty()) return;
  const size_t at = Probe(wordId);
  if (keys_[at] != wordId || slots_[at] == kFree) return;
  slots_[at] = kFree;
  // Keys stay while any slot is given, so that probing never breaks; once
  // the last is free the table starts empty again, sized for what it held.
  if (--assigned_ == 0) Wipe(used_);
}

void WordSlotMap::Grow() {
  const size_t buckets = std::max(kFirstBuckets, 2 * keys_.size());
  std::vector<int32_t> keys(buckets, kNoKey);
  std::vector<int32_t> slots(buckets, kFree);
  keys.swap(keys_);
  slots.swap(slots_);
  for (size_t k = 0; k < keys.size(); ++k) {
    if (keys[k] == kNoKey) continue;
    const size_t at = Probe(keys[k]);
    keys_[at] = keys[k];
    slots_[at] = slots[k];
  }
}

void WordSlotMap::Wipe(size_t words) {
  size_t buckets = kFirstBuckets;
  while (buckets < 2 * words) buckets *= 2;
  if (keys_.empty() || buckets < keys_.size() / 4) {
    // New, or much larger than the last block needed: sized afresh. Where
    // memory runs out, a table that exists is emptied in place instead.
    try {
      std::vector<int32_t> keys(buckets, kNoKey);
      std::vector<int32_t> slots(buckets, kFree);
      keys_.swap(keys);
      slots_.swap(slots);
      used_ = assigned_ = 0;
      return;
    } catch (const std::bad_alloc&) {
      if (keys_.empty()) throw;
    }
  }
  std::fill(keys_.begin(), keys_.end(), kNoKey);
  std::fill(slots_.begin(), slots_.end(), kFree);
  used_ = assigned_ = 0;
}

}  // namespace kelvo
