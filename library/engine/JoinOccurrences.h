// JoinOccurrences: the occurrences of a candidate followed directly by a word.
#ifndef KELVO_ENGINE_JOINOCCURRENCES_H_
#define KELVO_ENGINE_JOINOCCURRENCES_H_

#include <cstdint>

#include "engine/PhraseCandidate.h"
#include "engine/Posting.h"

namespace kelvo {

// Walks the parent's occurrences A and the word's postings B (count entries,
// both in ascending position order) side by side: where a posting lies right
// after an occurrence it is taken and both cursors move on, a posting before
// that place moves B's cursor, one after it A's. Stops once `frequency`
// postings are taken (the list is allocated for exactly that many) and gives
// them to `grown`. False, leaving `grown` without occurrences, when the list
// cannot be allocated.
//
// With `ascending` (every list known to be in non-decreasing position order)
// a run of single cursor moves is taken in one search step; the result is
// the same, without touching every entry of the longer list.
bool JoinOccurrences(const PhraseCandidate& parent, const Posting* postings, int32_t count,
                     int32_t frequency, PhraseCandidate* grown, bool ascending = false);

}  // namespace kelvo

#endif  // KELVO_ENGINE_JOINOCCURRENCES_H_
