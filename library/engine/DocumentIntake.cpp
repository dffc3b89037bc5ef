// CParserCore::AddDocument: segments one text, appends its ids to the token
// stream, posts every indexable token with the id that follows it, and
// records where a signed text ends.
#include <cstdio>
#include <cstdlib>
#include <new>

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
  if (signature == nullptr) {
    std::snprintf(message_, sizeof message_, "signature is null!");
    return false;
  }
  message_[0] = '\0';
  if (!initialised()) {
    std::snprintf(message_, sizeof message_, "engine not initialised!");
    return false;
  }
  if (text == nullptr) text = "";

  if (index_ == nullptr) {
    index_ = new (std::nothrow) CIndexerControl(*trie_, &slotMap_);
    if (index_ != nullptr && !index_->usable()) {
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
    std::snprintf(message_, sizeof message_, "memory malloc failed when adding content!");
    return false;
  }

  const int32_t n =
      SegmentText(*trie_, text, &idBuffer_, &idCapacity_, &textBuffer_, &textCapacity_);
  // The ids need one slot more, for the text boundary after the last one.
  if (n < 0 || static_cast<uint32_t>(n) >= idCapacity_) {
    std::snprintf(message_, sizeof message_, "memory realloc failed when adding content!");
    return false;
  }

  if (static_cast<int64_t>(tokenCount_) + n >= streamCapacity_) {
    const int64_t capacity = static_cast<int64_t>(streamCapacity_) + n + kStreamGrowth;
    int32_t* grown = capacity > INT32_MAX
                         ? nullptr
                         : static_cast<int32_t*>(std::realloc(
                               stream_, static_cast<size_t>(capacity) * sizeof(int32_t)));
    if (grown == nullptr) {
      std::snprintf(message_, sizeof message_, "memory realloc failed when adding content!");
      return false;
    }
    stream_ = grown;
    streamCapacity_ = static_cast<int32_t>(capacity);
  }

  // The token after a text's last one is a text boundary.
  idBuffer_[n] = -1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t id = idBuffer_[i];
    stream_[tokenCount_] = id;
    if (id >= 0 && !stopTable_->IsStopWord(id)) {
      index_->AddPosting(id, tokenCount_, idBuffer_[i + 1]);
    }
    ++tokenCount_;
  }

  if (signature[0] != '\0') {
    try {
      documents_.push_back(DocumentRecord{signatures_.IdOf(signature), tokenCount_ - 1});
    } catch (const std::bad_alloc&) {
      std::snprintf(message_, sizeof message_, "memory malloc failed when adding content!");
      return false;
    }
  }
  if (tokenCount_ > kAutomaticBuild) Build();
  return true;
}

}  // namespace kelvo
