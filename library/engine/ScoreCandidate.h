// ScoreCandidate: the weight of an accepted candidate.
#ifndef KELVO_ENGINE_SCORECANDIDATE_H_
#define KELVO_ENGINE_SCORECANDIDATE_H_

#include "engine/FeatureContext.h"
#include "engine/PhraseCandidate.h"

namespace kelvo {

// With n words and context counts L and R: 50 * min(L, R) + n, except 0 for
// one word in a batch whose stream was enlarged, for R below 2, for one word
// of at most 2 bytes of text, and for a last word of class 3; min(L, R) for
// one word of at most 6 bytes. Then times 30 when any word has class 4.
void ScoreCandidate(PhraseCandidate& candidate, const FeatureContext& context);

}  // namespace kelvo

#endif  // KELVO_ENGINE_SCORECANDIDATE_H_
