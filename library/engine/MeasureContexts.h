// MeasureContexts: judges a candidate by the variety of the tokens around its
// occurrences and finds the words that may extend it.
#ifndef KELVO_ENGINE_MEASURECONTEXTS_H_
#define KELVO_ENGINE_MEASURECONTEXTS_H_

#include <cstdint>

#include "engine/FeatureContext.h"
#include "engine/PhraseCandidate.h"

namespace kelvo {

// Counts, over the candidate's occurrences, the left tokens (the token just
// before its first word; -1 before the stream) and the right tokens (each
// occurrence's nextWordId). A side's context count is its number of distinct
// ids plus one per negative id; when -1 is among them it becomes
// max(2, truncated sqrtf(count - 1)). Rejects (false) a candidate whose left
// count is below 2. Otherwise fills `extensions` with every right id of 0 or
// more, seen at least T times, not of class 1, ascending, and returns true.
bool MeasureContexts(PhraseCandidate& candidate, const FeatureContext& context);

// The context count that replaces `count` when -1 is among the neighbours:
// max(2, sqrtf(count - 1) truncated), the root taken in single precision.
int32_t BoundaryContextCount(int64_t count);

}  // namespace kelvo

#endif  // KELVO_ENGINE_MEASURECONTEXTS_H_
