// CParserCore::AddDocument: segments one text (or takes the ids of one
// segmented beforehand), appends its ids to the token stream, posts every indexable token with the
// id that follows it, and records where a signed text ends.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/CIndexerControl.h"
#include "engine/CParserCore.h"
#include "lexicon/SegmentText.h"

namespace kelvo {

namespace {

constexpr int32_t kStreamGrowth = 50000;

}  // namespace

bool CParserCore::AddDocument(const char* text, const char* signature) {
  return AddTokens(text == nullptr ? "" : text, nullptr, 0, signature);
}

bool CParserCore::AddSegmentedDocument(const int32_t* ids, int32_t count, const char* signature) {
  return AddTokens(nullptr, ids, count < 0 ? 0 : count, signature);
}

int32_t CParserCore::Segment(const char* text, std::vector<int32_t>* ids) {
  if (!initialised()) return -1;
  return SegmentText(*trie_, text == nullptr ? "" : text, ids, nullptr);
}

bool CParserCore::AddTokens(const char* text, const int32_t* ids, int32_t count,
                            const char* signature) {
  if (signature == nullptr) return Fail("signature is null!");
  message_[0] = '\0';
  if (!initialised()) return Fail("engine not initialised!");

  if (index_ == nullptr) {
    auto index = std::make_unique<CIndexerControl>(*trie_, &slotMap_, blockLimit_);
    if (!index->usable()) return Fail("memory malloc failed when adding content!");
    index_ = std::move(index);
  }
  if (stream_.empty()) {
    tokenCount_ = 0;
    stream_.resize(static_cast<size_t>(kFirstStreamCapacity));
  }

  int32_t n = count;
  if (text != nullptr) {
    n = SegmentText(*trie_, text, &idBuffer_, nullptr);
  } else {
    if (static_cast<size_t>(n) >= idBuffer_.size()) idBuffer_.resize(static_cast<size_t>(n) + 1);
    std::copy(ids, ids + n, idBuffer_.begin());
  }
  // The ids need one slot more, for the text boundary after the last one.
  if (n < 0 || static_cast<size_t>(n) >= idBuffer_.size()) {
    // "realloc" is part of the message, kept although the stream grows as a
    // vector now: callers match the engine's texts.
    return Fail("memory realloc failed when adding content!");
  }

  if (static_cast<int64_t>(tokenCount_) + n >= static_cast<int64_t>(stream_.size())) {
    const int64_t capacity = static_cast<int64_t>(stream_.size()) + n + kStreamGrowth;
    if (capacity > INT32_MAX) return Fail("memory realloc failed when adding content!");
    // The stream's size is exactly the capacity it has always grown to (the
    // build reads it); the storage beneath grows by half, so that a batch
    // of n tokens is copied O(n) times in all rather than O(n^2 / 50000).
    if (static_cast<size_t>(capacity) > stream_.capacity()) {
      stream_.reserve(
          std::max(static_cast<size_t>(capacity), stream_.capacity() + stream_.capacity() / 2));
    }
    stream_.resize(static_cast<size_t>(capacity));
  }

  // The record is made (and room for it) first, so that only postings can
  // fail once the text's tokens are in the stream.
  const bool isSigned = signature[0] != '\0';
  const int32_t number = isSigned ? signatures_.IdOf(signature) : -1;
  if (isSigned && documents_.size() == documents_.capacity()) {
    documents_.reserve(std::max<size_t>(64, 2 * documents_.capacity()));
  }
  // The token after a text's last one is a text boundary.
  idBuffer_[static_cast<size_t>(n)] = -1;
  const int32_t first = tokenCount_;
  std::copy(idBuffer_.begin(), idBuffer_.begin() + n, stream_.begin() + first);
  tokenCount_ += n;
  try {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t id = idBuffer_[i];
      if (id >= 0 && !stopTable_->IsStopWord(id)) {
        index_->AddPosting(id, first + i, idBuffer_[i + 1]);
      }
    }
  } catch (...) {
    // Out of memory midway: the text's tokens stay in the stream under a
    // refused record (no signature, room reserved above), which cluster
    // assignment skips, so they join no other document. An unsigned text
    // needs none; its tokens join the next document as they always do.
    if (isSigned) documents_.push_back(DocumentRecord{-1, tokenCount_ - 1});
    throw;
  }
  if (isSigned) documents_.push_back(DocumentRecord{number, tokenCount_ - 1});
  if (tokenCount_ > automaticBuild_) Build();
  return true;
}

}  // namespace kelvo
