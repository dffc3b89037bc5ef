#include "engine/CIndexerControl.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/LibraryOutput.h"
#include "engine/BlockFile.h"

namespace kelvo {

CIndexerControl::CIndexerControl(const CPDAT& trie, WordSlotMap* slots, int32_t blockLimit)
    : CIndexerControl(trie.maxIndex() + 1, slots, blockLimit) {}

CIndexerControl::CIndexerControl(int32_t slotCount, WordSlotMap* slots, int32_t blockLimit)
    : slotCount_(slotCount < 0 ? 0 : slotCount),
      blockLimit_(blockLimit),
      blockCount_(0),
      nonce_(NewBlockNonce()),
      slots_(slots) {
  std::snprintf(namePrefix_, sizeof namePrefix_, "%s", "block.idx");
  if (slots_ == nullptr) {
    ownSlots_.reset(new WordSlotMap);
    slots_ = ownSlots_.get();
  }
  if (slots_->size() != slotCount_) slots_->Resize(slotCount_);
  current_ = NewBlock();
}

CIndexerControl::~CIndexerControl() {
  current_.reset();  // gives the borrowed slot table back before it may go
}

std::unique_ptr<CIndexer> CIndexerControl::NewBlock() {
  return std::unique_ptr<CIndexer>(new CIndexer(slotCount_, slots_, blockLimit_));
}

std::string CIndexerControl::BlockName(int32_t n) const {
  char name[300];
  std::snprintf(name, sizeof name, "%s%d", namePrefix_, n);
  return name;
}

bool CIndexerControl::AddPosting(int32_t wordId, int32_t position, int32_t nextWordId) {
  if (current_ == nullptr) return false;
  // Only a collecting block is ever saved: a merged or compacted index is
  // the batch's final one and takes no postings, however many it holds.
  if (!current_->finalised() && current_->total() >= blockLimit_) SaveBlock();
  if (current_->finalised() || wordId < 0) return false;
  return current_->AddPosting(wordId, position, nextWordId);
}

void CIndexerControl::SaveBlock() {
  // Everything that can run out of memory comes first, so that an unwound
  // save leaves the block collecting and nothing else changed.
  std::unique_ptr<CIndexer> fresh = NewBlock();
  const std::string name = BlockName(blockCount_);
  kept_.reserve(kept_.size() + 1);
  current_->Compact();
  if (WriteBlock(name, *current_)) {
    kept_.push_back(nullptr);
  } else {
    PrintLibraryOutput(false, "Error Write %s\n", name.c_str());
    kept_.push_back(std::move(current_));
  }
  PrintLibraryOutput(false, "Save block %s\n", name.c_str());
  ++blockCount_;
  current_ = std::move(fresh);
}

bool CIndexerControl::WriteBlock(const std::string& name, const CIndexer& block) const {
  std::FILE* file = CreateBlockFile(name.c_str());
  if (file == nullptr) return false;
  // A full disk may show only when the buffered rest is flushed at close.
  bool ok = block.Write(file, nonce_);
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(name.c_str());
  return ok;
}

Status CIndexerControl::LoadBlock(CIndexer& index, int32_t n) const {
  const std::string name = BlockName(n);
  int64_t size = 0;
  Status status;
  std::FILE* file = OpenBlockFile(name.c_str(), &size);
  if (file == nullptr) {
    status = Status::Error("block file " + name + " could not be read back: it is gone");
  } else {
    // A short, damaged or foreign file counts as one that could not be opened.
    const Status loaded = index.Load(file, size, nonce_);
    std::fclose(file);
    if (!loaded) {
      status = Status::Error("block file " + name + " could not be read back: " + loaded.error());
    }
  }
  if (!status.ok()) PrintLibraryOutput(false, "Error Open %s\n", name.c_str());
  std::remove(name.c_str());
  return status;
}

Status CIndexerControl::MergeBlocks() {
  if (blockCount_ <= 0) return Status();
  SaveBlock();

  // Every block, from memory or read back from its file; after the first
  // block that cannot be read, the other files are only deleted.
  Status status;
  std::vector<std::unique_ptr<CIndexer>> blocks;
  int64_t total = 0;
  for (int32_t i = 0; i < blockCount_; ++i) {
    std::unique_ptr<CIndexer> block = std::move(kept_[static_cast<size_t>(i)]);
    if (block == nullptr) {
      if (!status.ok()) {
        std::remove(BlockName(i).c_str());
        continue;
      }
      block.reset(new CIndexer(slotCount_, CIndexer::ForLoading{}));
      status = LoadBlock(*block, i);
      if (!status.ok()) continue;
    }
    // A batch holds far fewer postings than an int32 counts; a merge that
    // would pass that bound fails rather than overflow.
    if (status.ok() && total + block->total() > INT32_MAX) {
      status = Status::Error("the batch holds more postings than an index can count");
    }
    total += block->total();
    if (status.ok()) blocks.push_back(std::move(block));
  }
  kept_.clear();
  blockCount_ = 0;
  if (!status.ok()) {
    current_.reset(new CIndexer(slotCount_, CIndexer::ForLoading{}));
    current_->Adopt({}, {}, nullptr, 0);
    return status;
  }

  // Every (word, block) pair with postings, by ascending word id and, for one
  // word, in block-number order.
  std::vector<int32_t> words;
  std::vector<DirectoryEntry> entries;
  std::unique_ptr<Posting[]> postings(new Posting[static_cast<size_t>(total) + 1]);
  std::vector<std::pair<int32_t, int32_t>> pieces;  // (word id, block)
  for (size_t b = 0; b < blocks.size(); ++b) {
    for (int32_t word : blocks[b]->words()) pieces.emplace_back(word, static_cast<int32_t>(b));
  }
  std::sort(pieces.begin(), pieces.end());
  int32_t s = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const int32_t word = pieces[k].first;
    if (words.empty() || words.back() != word) {
      words.push_back(word);
      entries.push_back(DirectoryEntry{0, s});
    }
    int32_t count = 0;
    const Posting* from = blocks[static_cast<size_t>(pieces[k].second)]->PostingsOf(word, &count);
    std::copy(from, from + count, postings.get() + s);
    entries.back().count += count;
    s += count;
  }
  if (current_ == nullptr) current_.reset(new CIndexer(slotCount_, CIndexer::ForLoading{}));
  current_->Adopt(std::move(words), std::move(entries), std::move(postings),
                  static_cast<int32_t>(total));
  return Status();
}

}  // namespace kelvo
