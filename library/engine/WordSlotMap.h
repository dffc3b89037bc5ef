// WordSlotMap: a reusable table from word id to a small dense slot number, so
// that a block of postings touches only the words it holds. One table serves
// every collecting block of one engine in turn; a block clears the entries it
// set before it lets go of the table, so between blocks every entry is free.
#ifndef KELVO_ENGINE_WORDSLOTMAP_H_
#define KELVO_ENGINE_WORDSLOTMAP_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvo {

class WordSlotMap {
 public:
  static constexpr int32_t kFree = -1;

  WordSlotMap() = default;
  WordSlotMap(const WordSlotMap&) = delete;
  WordSlotMap& operator=(const WordSlotMap&) = delete;

  // Makes the table cover word ids 0 to size - 1, all free. Costs nothing
  // when it already has that size (its entries are then free already).
  // True; std::bad_alloc, the table unchanged, when memory runs out.
  bool Resize(int32_t size);
  // Frees the table's memory.
  void Release();

  int32_t size() const { return static_cast<int32_t>(slots_.size()); }
  // The slot of a word id below size(), or kFree.
  int32_t Find(int32_t wordId) const { return slots_[static_cast<size_t>(wordId)]; }
  void Assign(int32_t wordId, int32_t slot) { slots_[static_cast<size_t>(wordId)] = slot; }
  void Clear(int32_t wordId) { slots_[static_cast<size_t>(wordId)] = kFree; }

 private:
  std::vector<int32_t> slots_;
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_WORDSLOTMAP_H_
