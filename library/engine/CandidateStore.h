// CandidateStore: the growing list of a build's candidates. Elements never
// move once stored, so references to earlier candidates stay valid while
// later ones are appended, and storage comes in chunks of kChunk candidates,
// so appending costs one allocation per chunk rather than one per candidate.
#ifndef KELVO_ENGINE_CANDIDATESTORE_H_
#define KELVO_ENGINE_CANDIDATESTORE_H_

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/PhraseCandidate.h"

namespace kelvo {

class CandidateStore {
 public:
  static constexpr size_t kChunk = 64;

  CandidateStore() = default;
  CandidateStore(const CandidateStore&) = delete;
  CandidateStore& operator=(const CandidateStore&) = delete;
  ~CandidateStore() { clear(); }

  // Appends a candidate (moved in) and returns the stored one.
  PhraseCandidate& push_back(PhraseCandidate&& candidate) {
    if (size_ == chunks_.size() * kChunk) {
      std::unique_ptr<Chunk> chunk(new Chunk);
      chunks_.push_back(std::move(chunk));
    }
    PhraseCandidate* slot = Slot(size_);
    new (slot) PhraseCandidate(std::move(candidate));
    ++size_;
    return *slot;
  }
  // The candidate at index i, which must be below size().
  PhraseCandidate& operator[](size_t i) { return *Slot(i); }
  const PhraseCandidate& operator[](size_t i) const { return *Slot(i); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Destroys every candidate and releases the storage.
  void clear() {
    for (size_t i = 0; i < size_; ++i) Slot(i)->~PhraseCandidate();
    size_ = 0;
    chunks_.clear();
  }

 private:
  // Raw room for kChunk candidates, constructed one at a time.
  struct Chunk {
    alignas(PhraseCandidate) unsigned char bytes[kChunk * sizeof(PhraseCandidate)];
  };

  PhraseCandidate* Slot(size_t i) const {
    unsigned char* at = chunks_[i / kChunk]->bytes + (i % kChunk) * sizeof(PhraseCandidate);
    return std::launder(reinterpret_cast<PhraseCandidate*>(at));
  }

  std::vector<std::unique_ptr<Chunk>> chunks_;
  size_t size_ = 0;
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CANDIDATESTORE_H_
