// FeatureContext: what the steps of feature selection read besides the
// candidate itself: the batch's token stream, the lexicon's classes and
// texts, the minimum occurrence count T and a reusable counting scratch.
#ifndef KELVO_ENGINE_FEATURECONTEXT_H_
#define KELVO_ENGINE_FEATURECONTEXT_H_

#include <cstdint>

#include "engine/ContextCounter.h"
#include "engine/EngineLimits.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"

namespace kelvo {

struct FeatureContext {
  const int32_t* stream = nullptr;  // the batch's token ids
  int32_t tokenCount = 0;           // ids in stream
  int32_t streamCapacity = 0;  // above kFirstStreamCapacity: the batch outgrew its first stream
  const CUnigram* classes = nullptr;  // word classes; absent: every word ordinary
  const CWordList* words = nullptr;   // word texts; absent: every text empty
  int32_t threshold = 0;              // T, the minimum occurrence count
  ContextCounter* counter = nullptr;  // scratch, clear between uses

  // The word's class (WordClass), kOrdinaryWord without a class table.
  int32_t ClassOf(int32_t wordId) const {
    return classes == nullptr ? kOrdinaryWord : classes->GetClass(wordId);
  }
  // The token at a stream position; -1 before the stream (and past its end).
  int32_t TokenAt(int64_t position) const {
    return (position >= 0 && position < tokenCount) ? stream[position] : -1;
  }
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_FEATURECONTEXT_H_
