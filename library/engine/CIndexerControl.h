// CIndexerControl: the inverted index of one batch. It owns the block being
// filled, saves a full block (blockLimit postings) to the file "block.idx<n>"
// in the working directory, and at build time saves the last block too and
// merges every block, in block-number order, into one index, deleting the
// files. File events go to the library's output (standard output):
//   "Save block %s\n", "Error Write %s\n", "Error Open %s\n".
//
// Nothing is lost without a word: a block that cannot be written completely
// (no space, no right to write, no descriptor, something planted at its
// name) is kept in memory under its number instead, and a block file that
// cannot be read back whole and as this controller's own (damaged, replaced,
// or written by another run: each file ends with the controller's nonce)
// fails the merge with a reason that names it.
#ifndef KELVO_ENGINE_CINDEXERCONTROL_H_
#define KELVO_ENGINE_CINDEXERCONTROL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Status.h"
#include "engine/CIndexer.h"
#include "engine/EngineLimits.h"
#include "engine/WordSlotMap.h"
#include "lexicon/CPDAT.h"

namespace kelvo {

class CIndexerControl {
 public:
  // An index over the trie's word ids (slotCount = maxIndex() + 1).
  // `slots` is an optional table, reused from batch to batch, that collecting
  // blocks borrow; without one the controller keeps its own. A block is
  // saved when it holds `blockLimit` postings.
  explicit CIndexerControl(const CPDAT& trie, WordSlotMap* slots = nullptr,
                           int32_t blockLimit = kDefaultBlockLimit);
  // The same over word ids 0..slotCount-1.
  explicit CIndexerControl(int32_t slotCount, WordSlotMap* slots = nullptr,
                           int32_t blockLimit = kDefaultBlockLimit);
  CIndexerControl(const CIndexerControl&) = delete;
  CIndexerControl& operator=(const CIndexerControl&) = delete;
  // Destroys the current block and the blocks kept in memory; deletes no
  // block file.
  ~CIndexerControl();

  // Records one occurrence. A full collecting block is saved first, so the
  // posting that finds it full goes into the new block. False (nothing
  // stored) for a finalised index or a word id outside 0..slotCount-1.
  bool AddPosting(int32_t wordId, int32_t position, int32_t nextWordId);
  // If any block was saved: saves the last one, then merges all blocks into
  // a finalised current() and deletes the files. Not ok, with the reason
  // naming the first block that could not be read back, when a block is
  // missing: current() is then an empty finalised index, and every block
  // file is deleted all the same.
  Status MergeBlocks();

  // The block being filled; after a merge, the merged index.
  CIndexer* current() { return current_.get(); }
  const CIndexer* current() const { return current_.get(); }
  int32_t slotCount() const { return slotCount_; }
  int32_t blockLimit() const { return blockLimit_; }
  int32_t blockCount() const { return blockCount_; }
  // The number written at the end of every block file of this controller,
  // different for every controller of every process.
  uint64_t nonce() const { return nonce_; }
  // The file name of block n.
  std::string BlockName(int32_t n) const;
  // False when the collecting block could not be made.
  bool usable() const { return current_ != nullptr && slots_ != nullptr; }

 private:
  // Compacts current and writes it as the next block file, or keeps it in
  // memory when the file cannot be written completely; starts a new block.
  void SaveBlock();
  // Writes `block` to the file `name`; false (the file removed) on failure.
  bool WriteBlock(const std::string& name, const CIndexer& block) const;
  // Reads block file n into a finalised index and deletes the file.
  Status LoadBlock(CIndexer& index, int32_t n) const;
  // A new collecting block.
  std::unique_ptr<CIndexer> NewBlock();

  std::unique_ptr<CIndexer> current_;
  int32_t slotCount_;
  int32_t blockLimit_;
  int32_t blockCount_;
  uint64_t nonce_;
  char namePrefix_[256];
  // Per saved block number: the block when its file could not be written,
  // nullptr when it is on disk.
  std::vector<std::unique_ptr<CIndexer>> kept_;
  std::unique_ptr<WordSlotMap> ownSlots_;  // when no table was lent
  WordSlotMap* slots_;                     // the table collecting blocks borrow
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CINDEXERCONTROL_H_
