// Forward-maximum-matching segmentation of GB2312 text into word ids.
#ifndef KELVO_LEXICON_SEGMENTTEXT_H_
#define KELVO_LEXICON_SEGMENTTEXT_H_

#include <cstdint>
#include <vector>

#include "lexicon/CPDAT.h"

namespace kelvo {

// Cuts the NUL-terminated text into tokens: the longest dictionary word at
// each position, else a held character (a walk could start but no word
// ends), else an unknown piece (a run of Latin bytes outside the delimiter
// set " \t-_,.:/~#%^*()\r\n", or one character). Writes one id per token to
// *ids (-1 for a token the dictionary does not know) when ids is given, and
// every token followed by a tab, then a NUL, to *tokens when tokens is
// given (the engine needs only the ids; the tokens' text is for callers that
// show them). Before anything else a buffer whose size is below 2 * L + 1
// bytes (L + 2 ids) for a text of L bytes is resized to exactly that size;
// buffers never shrink, so a caller that keeps them allocates nothing once
// they are large enough. Returns the number of ids written (0 without ids),
// or -1 when text is null, both buffers are null or the text is too long
// for int32 counts (then nothing is written).
int32_t SegmentText(const CPDAT& trie, const char* text, std::vector<int32_t>* ids,
                    std::vector<char>* tokens);

}  // namespace kelvo

#endif  // KELVO_LEXICON_SEGMENTTEXT_H_
