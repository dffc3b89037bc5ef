#include "engine/ScoreCandidate.h"

#include <algorithm>

namespace kelvo {

namespace {

// Byte length of a word's text; a word without text counts as empty.
size_t TextLength(const FeatureContext& context, int32_t wordId) {
  return context.words == nullptr ? 0 : context.words->GetLength(wordId);
}

}  // namespace

void ScoreCandidate(PhraseCandidate& candidate, const FeatureContext& context) {
  const int32_t n = candidate.wordCount;
  const int64_t least = std::min(candidate.leftContexts, candidate.rightContexts);
  // Counted in 64 bits so that no batch size can overflow the product.
  float weight = static_cast<float>(50 * least + n);
  if (context.streamCapacity > kFirstStreamCapacity && n == 1) {
    weight = 0;
  } else if (candidate.rightContexts < 2) {
    weight = 0;
  } else if (n == 1 && TextLength(context, candidate.words[0]) <= 2) {
    weight = 0;
  } else if (context.ClassOf(candidate.words[n - 1]) == kWeightlessEnd) {
    weight = 0;
  } else if (n == 1 && TextLength(context, candidate.words[0]) <= 6) {
    weight = static_cast<float>(least);
  }
  for (int32_t k = 0; k < n; ++k) {
    if (context.ClassOf(candidate.words[k]) == kHeavyWord) {
      weight *= 30.0f;
      break;
    }
  }
  candidate.weight = weight;
}

}  // namespace kelvo
