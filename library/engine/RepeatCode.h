// RepeatCode: a word-id sequence with its runs of a repeated block folded,
// as member documents are kept. A condensed text is its features' names,
// each said weight / 50 times, so its ids are mostly a few blocks repeated.
//
// Codes: an id stands for itself, except kRepeat, which is followed by a
// block length p, a repeat count r and p raw ids: the block, r times. (An id
// equal to kRepeat is written as a block of one, once.) Blocks of up to
// kMaxBlock ids are looked for, so encoding costs at most about
// kMaxBlock^2 / 2 comparisons per id; decoding is a copy.
#ifndef KELVO_ENGINE_REPEATCODE_H_
#define KELVO_ENGINE_REPEATCODE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvo {

constexpr int32_t kRepeat = INT32_MIN;
constexpr size_t kMaxBlock = 16;

// Replaces `codes` with the code of ids[0..count).
void EncodeRepeats(const int32_t* ids, size_t count, std::vector<int32_t>* codes);
// Appends the ids that codes[0..count) stand for to `ids`. Codes that end
// early (never made by EncodeRepeats) end the ids there.
void DecodeRepeats(const int32_t* codes, size_t count, std::vector<int32_t>* ids);

}  // namespace kelvo

#endif  // KELVO_ENGINE_REPEATCODE_H_
