// CPDATBuilder: the build of a CPDAT from a word-list text, behind
// CPDAT::BuildFromWordList.
//
// The build reads the first whitespace-delimited token of every line (lines
// read in pieces of at most 3071 characters), numbers the inserted words
// 0, 1, 2, ... in reading order, gives the characters dense indices by
// falling frequency (lowest code first on a tie) and places the word tree's
// nodes breadth-first by a frontier: the frontier node with the most
// children, nearest the front on a tie, gets the first offset from 1 at
// which all its children's cells are free.
//
// The frontier is a heap keyed by (children descending, position ascending):
// a selected node's first child inherits its position and its other children
// get new positions after every existing one, which keeps the heap's order
// identical to the frontier list's. Free cells are found through a
// next-free-cell forest with path compression. Both give the cells, the cell
// growth (to t + 100 whenever a cell t at or above the capacity is read or
// written) and the progress output of the step-by-step method exactly.
#ifndef KELVO_LEXICON_CPDATBUILDER_H_
#define KELVO_LEXICON_CPDATBUILDER_H_

#include <cstdint>

#include "lexicon/CPDAT.h"

namespace kelvo {

class CPDATBuilder {
 public:
  // Rebuilds `trie` from the word list at `path`; see CPDAT::BuildFromWordList.
  // When memory runs out the trie is left empty and 0 is returned.
  static int32_t Build(CPDAT& trie, const char* path, const CPDAT* exclusion);
};

}  // namespace kelvo

#endif  // KELVO_LEXICON_CPDATBUILDER_H_
