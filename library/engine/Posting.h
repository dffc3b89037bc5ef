// The inverted index's two 8-byte records, laid out the same in memory and in
// block files.
#ifndef KELVO_ENGINE_POSTING_H_
#define KELVO_ENGINE_POSTING_H_

#include <cstdint>

namespace kelvo {

// One occurrence of a word in the token stream.
struct Posting {
  int32_t position;    // the token's index in the engine's stream
  int32_t nextWordId;  // the id posted as the following token's; never interpreted
};

// Where one word's postings lie in a finalised index.
struct DirectoryEntry {
  int32_t count;   // number of postings of the word
  int32_t offset;  // index of its first posting: the sum of the lower words' counts
};

static_assert(sizeof(Posting) == 8, "Posting is an 8-byte file record");
static_assert(sizeof(DirectoryEntry) == 8, "DirectoryEntry is an 8-byte file record");

}  // namespace kelvo

#endif  // KELVO_ENGINE_POSTING_H_
