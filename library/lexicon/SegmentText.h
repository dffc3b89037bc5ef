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
// Before anything else the buffers grow (by reallocation, never shrinking)
// to 2 * L + 1 bytes and L + 2 ids for a text of L bytes.
// Returns the number of ids written, or -1 when a buffer could not grow
// (then nothing is written).
int32_t SegmentText(const CPDAT& trie, const char* text,
                    int32_t** idBuffer, uint32_t* idCapacity,
                    char** textBuffer, uint32_t* textCapacity);

}  // namespace kelvo

#endif  // KELVO_LEXICON_SEGMENTTEXT_H_
