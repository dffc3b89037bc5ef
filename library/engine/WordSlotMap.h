// WordSlotMap: a reusable table from word id to a small dense slot number, so
// that a block of postings touches only the words it holds. One table serves
// every collecting block of one engine in turn; a block clears the entries it
// set before it lets go of the table, so between blocks every entry is free.
//
// Two layouts with one behaviour: dense (an entry per word id, the fastest,
// for engines whose batches hold many words) and hashed (an open-addressing
// table sized by the words a block holds, for engines whose batches are one
// text or one cluster, so that an idle engine costs a few kilobytes instead
// of an entry per word of the lexicon).
#ifndef KELVO_ENGINE_WORDSLOTMAP_H_
#define KELVO_ENGINE_WORDSLOTMAP_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvo {

class WordSlotMap {
 public:
  static constexpr int32_t kFree = -1;

  // A dense table, or a hashed one when `hashed`.
  explicit WordSlotMap(bool hashed = false) : hashed_(hashed) {}
  WordSlotMap(const WordSlotMap&) = delete;
  WordSlotMap& operator=(const WordSlotMap&) = delete;

  // Makes the table cover word ids 0 to size - 1, all free. Costs nothing
  // when it already has that size (its entries are then free already).
  // True; std::bad_alloc, the table unchanged, when memory runs out.
  bool Resize(int32_t size);
  // Frees the table's memory.
  void Release();
  // Frees the table's memory and takes the given layout; only while no
  // block borrows the table.
  void SetHashed(bool hashed) {
    Release();
    hashed_ = hashed;
  }

  int32_t size() const { return size_; }
  bool hashed() const { return hashed_; }
  // The slot of a word id below size(), or kFree.
  int32_t Find(int32_t wordId) const {
    if (!hashed_) return slots_[static_cast<size_t>(wordId)];
    const size_t at = Probe(wordId);
    return keys_[at] == wordId ? slots_[at] : kFree;
  }
  // Ensures that the next Assign of a word without an entry cannot run out
  // of memory; std::bad_alloc, the table unchanged, when it cannot.
  void MakeRoom() {
    if (hashed_ && 2 * (used_ + 1) > keys_.size()) Grow();
  }
  // Gives a word id (below size()) its slot; after MakeRoom() when the word
  // has none yet.
  void Assign(int32_t wordId, int32_t slot);
  void Clear(int32_t wordId);

 private:
  // Where wordId's entry is, or the empty entry where it would go.
  size_t Probe(int32_t wordId) const {
    const size_t mask = keys_.size() - 1;
    size_t at = (static_cast<uint32_t>(wordId) * 2654435761u) & mask;
    while (keys_[at] != wordId && keys_[at] != kNoKey) at = (at + 1) & mask;
    return at;
  }
  // Doubles the hashed table (at least kFirstBuckets), keeping its entries.
  void Grow();
  // Makes the hashed table empty, of a size fit for `words` entries.
  void Wipe(size_t words);

  static constexpr int32_t kNoKey = -1;
  static constexpr size_t kFirstBuckets = 1024;

  bool hashed_;
  int32_t size_ = 0;
  // Dense: the slot per word id. Hashed: the slot beside each key.
  std::vector<int32_t> slots_;
  std::vector<int32_t> keys_;  // hashed only: word id per bucket, or kNoKey
  size_t used_ = 0;            // hashed only: buckets with a key
  size_t assigned_ = 0;        // hashed only: keys whose slot is not free
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_WORDSLOTMAP_H_
