// Forward-maximum-matching segmentation of GB2312 text into word ids.
#ifndef KELVO_LEXICON_SEGMENTTEXT_H_
#define KELVO_LEXICON_SEGMENTTEXT_H_

#include <cstdint>

#include "lexicon/CPDAT.h"

namespace kelvo {

// Cuts the NUL-terminated text into tokens: the longest dictionary word at
// each position, else a held character (a walk could start but no word
// ends), else an unknown piece (a run of Latin bytes outside the delimiter
// set " \t-_,.:/~#%^*()\r\n", or one character). Writes one id per token to
// *idBuffer (-1 for a token the dictionary does not know) when idBuffer is
// given, and every token followed by a tab, then a NUL, to *textBuffer.
// Before anything else a buffer whose capacity is below 2 * L + 1 bytes
// (L + 2 ids) for a text of L bytes is reallocated to exactly that size; an
// absent buffer (*buffer null) is allocated. Buffers never shrink. They are
// grown with std::realloc, so they must come from malloc/calloc/realloc and
// be released with std::free.
// Returns the number of ids written (0 when idBuffer is null), or -1 when a
// buffer could not grow or textBuffer is null (then nothing is written).
int32_t SegmentText(const CPDAT& trie, const char* text,
                    int32_t** idBuffer, uint32_t* idCapacity,
                    char** textBuffer, uint32_t* textCapacity);

}  // namespace kelvo

#endif  // KELVO_LEXICON_SEGMENTTEXT_H_
