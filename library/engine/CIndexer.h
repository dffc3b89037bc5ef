// CIndexer: one block of the inverted index, or, after a merge, the whole
// index of a batch.
//
// Collecting form: postings are appended per word id in the order posted.
// Finalised form: a directory gives every word id 0..slotCount-1 its count
// and the offset of its first posting in one posting array, where the
// postings are grouped by ascending word id, each word's in posted order.
// A finalised index accepts no postings and never collects again.
//
// Only the words a block actually holds cost memory or time: while
// collecting, a shared WordSlotMap gives each such word a dense slot; once
// finalised, the words with postings are kept as an ascending list beside
// their directory entries, and every other word id reads as count 0 with
// the offset that the full directory would give it.
#ifndef KELVO_ENGINE_CINDEXER_H_
#define KELVO_ENGINE_CINDEXER_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/Status.h"
#include "engine/Posting.h"
#include "engine/WordSlotMap.h"

namespace kelvo {

class CIndexer {
 public:
  // Marks the constructor of an index made to be filled from a block file.
  struct ForLoading {};

  // A collecting index over word ids 0..slotCount-1. `slots` is borrowed: a
  // table of at least slotCount free entries that no other collecting index
  // uses meanwhile; it is left free again when this index compacts or dies.
  // The posting lists grow geometrically but not past `expected` postings
  // until that many are held (a block's limit), so a full block holds no
  // spare room.
  CIndexer(int32_t slotCount, WordSlotMap* slots, int32_t expected = 0);
  // A finalised index for loading: every directory entry (count 0, offset
  // -1), no postings, until Load replaces them.
  CIndexer(int32_t slotCount, ForLoading);
  CIndexer(const CIndexer&) = delete;
  CIndexer& operator=(const CIndexer&) = delete;
  ~CIndexer();

  // Appends one posting to the word's list. False (nothing stored) when the
  // index is finalised or the word id lies outside 0..slotCount-1; when
  // memory runs out, std::bad_alloc with nothing stored.
  bool AddPosting(int32_t wordId, int32_t position, int32_t nextWordId);
  // Turns the collected lists into directory and posting array. False when
  // already finalised; when memory runs out, std::bad_alloc with the index
  // still collecting.
  bool Compact();
  // Fills a finalised index from an open block file of `fileSize` bytes:
  // slotCount, directory, total, postings, run nonce. A file whose slotCount
  // differs from this index's, whose size is not 16 + 8*S + 8*N, whose
  // directory is not the running sum of non-negative counts adding up to N,
  // or whose nonce is not `nonce` (a block of another run or another
  // process) is refused: not ok, with the reason, and the index keeps its
  // empty directory. Does not close the file.
  Status Load(std::FILE* file, int64_t fileSize, uint64_t nonce);
  // Writes a finalised index in the block-file format (full directory of
  // slotCount entries), ending with `nonce`. False when the index is
  // collecting or a write fails.
  bool Write(std::FILE* file, uint64_t nonce) const;

  bool finalised() const { return finalised_; }
  int32_t slotCount() const { return slotCount_; }
  int32_t total() const { return total_; }

  // The directory entry of any word id. While collecting, the offset is -1.
  DirectoryEntry Entry(int32_t wordId) const;
  // The word's postings (count from Entry), or nullptr when it has none or
  // the index is collecting.
  const Posting* PostingsOf(int32_t wordId, int32_t* count) const;
  // The posting array of a finalised index (total() entries).
  const Posting* postings() const { return postings_.get(); }
  // Whether every word's postings are in non-decreasing position order (as
  // the engine posts them); a finalised index only.
  bool ascending() const { return ascending_; }
  // The word ids with postings of a finalised index, ascending, and their
  // directory entries, in the same order.
  const std::vector<int32_t>& words() const { return words_; }
  const std::vector<DirectoryEntry>& entries() const { return entries_; }

 private:
  friend class CIndexerControl;  // a merge fills a finalised index directly

  // Index of wordId in words_, or of the first greater word.
  size_t LowerBound(int32_t wordId) const;
  // Gives wordId the next dense slot and returns it (std::bad_alloc, nothing
  // changed, when memory runs out).
  int32_t NewSlot(int32_t wordId);
  // Makes room for at least one more pending posting in both pending lists
  // (geometric growth, bounded by expected_ until that many are held);
  // std::bad_alloc, nothing changed, when memory runs out.
  void Reserve();
  // Gives back the shared slot table's entries.
  void ReleaseSlots();
  // Sets ascending_ from the finalised postings.
  void CheckOrder();
  // Replaces the contents with a finalised index (a merge, or Compact's own
  // result) and gives back the slot table.
  void Adopt(std::vector<int32_t> words, std::vector<DirectoryEntry> entries,
             std::unique_ptr<Posting[]> postings, int32_t total);

  int32_t slotCount_;
  bool finalised_;
  bool blankDirectory_;  // made for loading and not (successfully) loaded
  bool ascending_;       // every word's postings in non-decreasing position order
  int32_t total_;
  int32_t expected_;  // postings a full block holds; 0 for no bound

  // Collecting form.
  WordSlotMap* slots_;                // borrowed: word id -> dense slot
  std::vector<int32_t> slotWord_;     // dense slot -> word id
  std::vector<int32_t> slotCounts_;   // dense slot -> postings so far
  std::vector<Posting> pending_;      // every posting, in posted order
  std::vector<int32_t> pendingSlot_;  // the dense slot of each pending posting

  // Finalised form.
  std::vector<int32_t> words_;           // word ids with postings, ascending
  std::vector<DirectoryEntry> entries_;  // their directory entries
  std::unique_ptr<Posting[]> postings_;  // total_ postings grouped by word id
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CINDEXER_H_
