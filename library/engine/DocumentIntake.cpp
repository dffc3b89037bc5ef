// CParserCore::AddDocument: segments one text, appends its ids to the token
// stream, posts every indexable token with the id that follows it, and
// records where a signed text ends.
#include <algorithm>
#include <cstdlib>

#include "engine/CIndexerControl.h"
#include "engine/CParserCore.h"
#include "lexicon/SegmentText.h"

namespace kelvo {

namespace {

constexpr int32_t kStreamCapacity = 10000;
constexpr int32_t kStreamGrowth = 50000;
constexpr int32_t kAutomaticBuild = 50000000;  // tokens in a batch that trigger a build

}  // namespace

bool CParserCore::AddDocument(const char* text, const char* signature) {
  if (signature == nullptr) return Fail("signature is null!");
  message_[0] = '\0';
  if (!initialised()) return Fail("engine not initialised!");
  if (text == nullptr) text = "";

  if (index_ == nullptr) {
    index_ = new CIndexerControl(*trie_, &slotMap_);
    if (!index_->usable()) {
      delete index_;
      index_ = nullptr;
    }
  }
  if (stream_ == nullptr) {
    streamCapacity_ = kStreamCapacity;
    tokenCount_ = 0;
    stream_ = static_cast<int32_t*>(std::calloc(static_cast<size_t>(kStreamCapacity),
                                                sizeof(int32_t)));
  }
  if (index_ == nullptr || stream_ == nullptr) {
    return Fail("memory malloc failed when adding content!");
  }

  const int32_t n =
      SegmentText(*trie_, text, &idBuffer_, &idCapacity_, &textBuffer_, &textCapacity_);
  // The ids need one slot more, for the text boundary after the last one.
  if (n < 0 || static_cast<uint32_t>(n) >= idCapacity_) {
    return Fail("memory realloc failed when adding content!");
  }

  if (static_cast<int64_t>(tokenCount_) + n >= streamCapacity_) {
    const int64_t capacity = static_cast<int64_t>(streamCapacity_) + n + kStreamGrowth;
    int32_t* grown = capacity > INT32_MAX
                         ? nullptr
                         : static_cast<int32_t*>(std::realloc(
                               stream_, static_cast<size_t>(capacity) * sizeof(int32_t)));
    if (grown == nullptr) return Fail("memory realloc failed when adding content!");
    stream_ = grown;
    streamCapacity_ = static_cast<int32_t>(capacity);
  }

  // The record is made (and room for it) first, so that only postings can
  // fail once the text's tokens are in the stream.
  const bool isSigned = signature[0] != '\0';
  const int32_t number = isSigned ? signatures_.IdOf(signature) : -1;
  if (isSigned && documents_.size() == documents_.capacity()) {
    documents_.reserve(std::max<size_t>(64, 2 * documents_.capacity()));
  }
  // The token after a text's last one is a text boundary.
  idBuffer_[n] = -1;
  const int32_t first = tokenCount_;
  std::copy(idBuffer_, idBuffer_ + n, stream_ + first);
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
  if (tokenCount_ > kAutomaticBuild) Build();
  return true;
}

}  // namespace kelvo
