/*
 * Collects postings word by word as they arrive, then groups them by word behind a directory in
 * ascending word id, which can be written to a block file and read back. An index is either
 * collecting or finalised: AddPosting works only in the first state, Compact ends it, and
 * PostingsOf, Write and Load need the second. While collecting, the WordSlotMap turns a word id
 * into a dense slot that indexes the word and count lists. Compact and Load build their results in
 * locals and hand them to Adopt, so a failure before that leaves the index as it was.
 */
#include "engine/CIndexer.h"

#include <algorithm>
#include <utility>

#include "engine/RadixSort.h"
#include "lexicon/BinaryFile.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "block files are read and written as little-endian memory images"
#endif

namespace kelvo {

namespace {

// Directory entries go through this many at a time between file and memory.
constexpr size_t kDirectoryChunk = 4096;

}  // namespace

CIndexer::CIndexer(int32_t slotCount, WordSlotMap* slots, int32_t expected)
    : slotCount_(slotCount < 0 ? 0 : slotCount),
      finalised_(false),
      blankDirectory_(false),
      ascending_(false),
      total_(0),
      expected_(expected < 0 ? 0 : expected),
      slots_(slots) {}

// Starts finalised with a blank directory: lookups find nothing and AddPosting refuses, but Load
// can fill it.
CIndexer::CIndexer(int32_t slotCount, ForLoading)
    : slotCount_(slotCount < 0 ? 0 : slotCount),
      finalised_(true),
      blankDirectory_(true),
      ascending_(true),
      total_(0),
      expected_(0),
      slots_(nullptr) {}

CIndexer::~CIndexer() { ReleaseSlots(); }

// Visits only the words this index entered in the map, which it does not own. The swaps give back
// the lists' memory, which clear() would keep. Once slots_ is null a further call, such as the
// destructor's after Adopt, has nothing left to clear.
void CIndexer::ReleaseSlots() {
  if (slots_ != nullptr) {
    for (int32_t word : slotWord_) slots_->Clear(word);
  }
  slots_ = nullptr;
  std::vector<int32_t>().swap(slotWord_);
  std::vector<int32_t>().swap(slotCounts_);
  std::vector<Posting>().swap(pending_);
  std::vector<int32_t>().swap(pendingSlot_);
}

bool CIndexer::AddPosting(int32_t wordId, int32_t position, int32_t nextWordId) {
  if (finalised_ || wordId < 0 || wordId >= slotCount_ || slots_ == nullptr ||
      wordId >= slots_->size()) {
    return false;
  }
  // Room comes before a slot is taken or a count raised, so a failed allocation leaves both
  // pending lists the same length and the counts in step with them.
  if (pending_.size() == pending_.capacity() || pendingSlot_.size() == pendingSlot_.capacity()) {
    Reserve();
  }
  int32_t slot = slots_->Find(wordId);
  if (slot == WordSlotMap::kFree) slot = NewSlot(wordId);
  // Both pending lists have room, so neither push_back allocates or throws.
  pending_.push_back(Posting{position, nextWordId});
  pendingSlot_.push_back(slot);
  ++slotCounts_[static_cast<size_t>(slot)];
  ++total_;
  return true;
}

int32_t CIndexer::NewSlot(int32_t wordId) {
  const auto slot = static_cast<int32_t>(slotWord_.size());
  // Room in both lists first, so that they stay one length when it runs out.
  if (slotWord_.size() == slotWord_.capacity() || slotCounts_.size() == slotCounts_.capacity()) {
    const size_t room = std::max<size_t>(64, 2 * slotWord_.size());
    slotWord_.reserve(room);
    slotCounts_.reserve(room);
  }
  // Done before either list grows, so an exception here leaves no word listed without its entry in
  // the map.
  slots_->MakeRoom();
  slotWord_.push_back(wordId);
  slotCounts_.push_back(0);
  slots_->Assign(wordId, slot);
  return slot;
}

// Doubles the room, with 4096 as the least, but stops at the expected number of postings until
// that is reached. With 5000 expected, the room goes 4096, 5000, 10000.
void CIndexer::Reserve() {
  const size_t size = pending_.size();
  size_t room = std::max<size_t>(2 * size, 4096);
  const size_t bound = static_cast<size_t>(expected_);
  if (size < bound && room > bound) room = bound;
  pending_.reserve(room);
  pendingSlot_.reserve(room);
}

// A counting sort by word that keeps each word's postings in arrival order. Say word 7 took slot 0
// with two postings and word 3 slot 1 with one, arriving as 7, 3, 7. The sorted directory is 3
// {count 1, offset 0}, 7 {count 2, offset 1}, so the cursors start at 1 for slot 0 and 0 for slot
// 1, and the three postings go to places 1, 0 and 2.
bool CIndexer::Compact() {
  if (finalised_) return false;
  const size_t wordsHeld = slotWord_.size();
  std::vector<int32_t> words;
  std::vector<DirectoryEntry> entries;
  std::vector<int32_t> cursor;  // per dense slot: where its next posting goes
  std::unique_ptr<Posting[]> postings(new Posting[pending_.size() + 1]);
  {
    // (word id, dense slot) packed into one key, word id high, so that a
    // plain integer sort orders the words ascending.
    std::vector<uint64_t> byWord;
    byWord.reserve(wordsHeld);
    for (size_t s = 0; s < wordsHeld; ++s) {
      byWord.push_back((static_cast<uint64_t>(static_cast<uint32_t>(slotWord_[s])) << 32) | s);
    }
    // Each word has one slot, so no two high halves are equal and the low halves need no order.
    SortByHighHalf(byWord);
    words.reserve(wordsHeld);
    entries.reserve(wordsHeld);
    cursor.resize(wordsHeld);
    int32_t sum = 0;
    for (const uint64_t key : byWord) {
      const auto word = static_cast<int32_t>(key >> 32);
      const auto slot = static_cast<uint32_t>(key);
      const int32_t count = slotCounts_[slot];
      words.push_back(word);
      entries.push_back(DirectoryEntry{count, sum});
      cursor[slot] = sum;
      sum += count;
    }
  }
  for (size_t i = 0; i < pending_.size(); ++i) {
    postings[static_cast<size_t>(cursor[static_cast<size_t>(pendingSlot_[i])]++)] = pending_[i];
  }
  Adopt(std::move(words), std::move(entries), std::move(postings), total_);
  return true;
}

void CIndexer::Adopt(std::vector<int32_t> words, std::vector<DirectoryEntry> entries,
                     std::unique_ptr<Posting[]> postings, int32_t total) {
  ReleaseSlots();
  words_ = std::move(words);
  entries_ = std::move(entries);
  postings_ = std::move(postings);
  total_ = total;
  finalised_ = true;
  blankDirectory_ = false;
  CheckOrder();
}

// Records whether positions never fall within a word's run; order between words does not matter. A
// run of 4, 4, 9 passes, while 4, 9, 7 clears the flag for the whole index.
void CIndexer::CheckOrder() {
  ascending_ = true;
  for (const DirectoryEntry& entry : entries_) {
    const Posting* run = postings_.get() + entry.offset;
    for (int32_t k = 1; k < entry.count; ++k) {
      if (run[k].position < run[k - 1].position) {
        ascending_ = false;
        return;
      }
    }
  }
}

size_t CIndexer::LowerBound(int32_t wordId) const {
  return static_cast<size_t>(std::lower_bound(words_.begin(), words_.end(), wordId) -
                             words_.begin());
}

// While collecting, the count is the one so far and the offset is -1, since postings have no final
// place yet. A blank directory also gives -1.
DirectoryEntry CIndexer::Entry(int32_t wordId) const {
  if (!finalised_) {
    if (slots_ == nullptr || wordId < 0 || wordId >= slotCount_ || wordId >= slots_->size())
      return DirectoryEntry{0, -1};
    const int32_t slot = slots_->Find(wordId);
    return DirectoryEntry{slot == WordSlotMap::kFree ? 0 : slotCounts_[static_cast<size_t>(slot)],
                          -1};
  }
  if (blankDirectory_) return DirectoryEntry{0, -1};
  const size_t k = LowerBound(wordId);
  if (k < words_.size() && words_[k] == wordId) return entries_[k];
  // An absent word gets the place where its postings would stand. With words 3 and 7 holding one
  // and two postings, word 5 gives offset 1 and word 9 gives 3.
  return DirectoryEntry{0, k < words_.size() ? entries_[k].offset : total_};
}

const Posting* CIndexer::PostingsOf(int32_t wordId, int32_t* count) const {
  *count = 0;
  if (!finalised_ || blankDirectory_) return nullptr;
  const size_t k = LowerBound(wordId);
  if (k >= words_.size() || words_[k] != wordId) return nullptr;
  *count = entries_[k].count;
  // Points into postings_, so it holds only until the next Adopt or the end of the index.
  return postings_.get() + entries_[k].offset;
}

// The layout is the slot count (4 bytes), an 8-byte entry for every word id, the total (4), the
// postings (8 each) and the nonce (8). Absent words are written too, so the directory's length
// follows from the slot count alone and Load can seek past it. The first failed write stops the
// rest, leaving a partial file.
bool CIndexer::Write(std::FILE* file, uint64_t nonce) const {
  if (!finalised_) return false;
  bool ok = WriteExactly(file, &slotCount_, sizeof slotCount_);
  std::vector<DirectoryEntry> chunk;
  chunk.reserve(kDirectoryChunk);
  size_t next = 0;  // the first word of words_ not yet written
  for (int32_t w = 0; ok && w < slotCount_; ++w) {
    if (next < words_.size() && words_[next] == w) {
      chunk.push_back(entries_[next++]);
    } else {
      // Sum of the counts of all lower word ids.
      chunk.push_back(DirectoryEntry{0, next < words_.size() ? entries_[next].offset : total_});
    }
    if (chunk.size() == kDirectoryChunk || w + 1 == slotCount_) {
      ok = WriteExactly(file, chunk.data(), chunk.size() * sizeof(DirectoryEntry));
      chunk.clear();
    }
  }
  ok = ok && WriteExactly(file, &total_, sizeof total_);
  ok = ok && WriteExactly(file, postings_.get(), static_cast<size_t>(total_) * sizeof(Posting));
  ok = ok && WriteExactly(file, &nonce, sizeof nonce);
  return ok;
}

// The stream must stand at the file's start, as the first read does not seek. Slot count, total,
// size and nonce are checked before the bulk is allocated or read.
Status CIndexer::Load(std::FILE* file, int64_t fileSize, uint64_t nonce) {
  if (!finalised_) return Status::Error("the index is collecting");
  int32_t fileSlots = 0;
  int32_t fileTotal = 0;
  const int64_t directoryBytes = 8 * static_cast<int64_t>(slotCount_);
  if (fileSize < 8 + directoryBytes) return Status::Error("shorter than its directory");
  if (!ReadExactly(file, &fileSlots, sizeof fileSlots)) return Status::Error("unreadable");
  if (fileSlots != slotCount_) return Status::Error("a foreign slot count");
  if (std::fseek(file, static_cast<long>(4 + directoryBytes), SEEK_SET) != 0 ||
      !ReadExactly(file, &fileTotal, sizeof fileTotal)) {
    return Status::Error("unreadable");
  }
  // With 2 slots and 3 postings the file must have 16 + 16 + 24 = 56 bytes. This also ties the
  // allocation below to the file's real size.
  if (fileTotal < 0 || fileSize != 16 + directoryBytes + 8 * static_cast<int64_t>(fileTotal)) {
    return Status::Error("its size does not match its total");
  }
  const long postingsAt = static_cast<long>(8 + directoryBytes);
  uint64_t fileNonce = 0;
  if (std::fseek(file, postingsAt + 8 * static_cast<long>(fileTotal), SEEK_SET) != 0 ||
      !ReadExactly(file, &fileNonce, sizeof fileNonce)) {
    return Status::Error("unreadable");
  }
  if (fileNonce != nonce) return Status::Error("a block of another run");
  if (std::fseek(file, 4, SEEK_SET) != 0) return Status::Error("unreadable");
  std::vector<int32_t> words;
  std::vector<DirectoryEntry> entries;
  std::unique_ptr<Posting[]> postings(new Posting[static_cast<size_t>(fileTotal) + 1]);
  {
    std::vector<DirectoryEntry> chunk(kDirectoryChunk);
    int64_t sum = 0;
    for (int32_t w = 0; w < slotCount_;) {
      const size_t take = std::min(kDirectoryChunk, static_cast<size_t>(slotCount_ - w));
      if (!ReadExactly(file, chunk.data(), take * sizeof(DirectoryEntry))) {
        return Status::Error("unreadable");
      }
      for (size_t k = 0; k < take; ++k, ++w) {
        const DirectoryEntry& e = chunk[k];
        // Each offset must equal the sum of the counts before it, so the runs fill the array
        // without gap or overlap, and CheckOrder and PostingsOf can use the offsets without a
        // check of their own.
        if (e.count < 0 || e.offset != sum) return Status::Error("a damaged directory");
        sum += e.count;
        if (sum > fileTotal) return Status::Error("a damaged directory");
        if (e.count > 0) {
          words.push_back(w);
          entries.push_back(e);
        }
      }
    }
    if (sum != fileTotal) return Status::Error("a damaged directory");
  }
  if (std::fseek(file, postingsAt, SEEK_SET) != 0 ||
      !ReadExactly(file, postings.get(), static_cast<size_t>(fileTotal) * sizeof(Posting))) {
    return Status::Error("unreadable");
  }
  Adopt(std::move(words), std::move(entries), std::move(postings), fileTotal);
  return Status();
}

}  // namespace kelvo
