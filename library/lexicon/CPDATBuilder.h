// CPDATBuilder: the build of a CPDAT from a word-list text, behind
// CPDAT::BuildFromWordList.
//
// The build reads the first whitespace-delimited token of every line (long
// lines in pieces of at most 3071 characters), numbers the inserted words
// 0, 1, 2, ... in reading order (a repeated word keeps its later id), gives
// the characters dense indices by falling frequency (lowest code first on a
// tie) and places the word tree's nodes through a frontier: the frontier
// node with the most children, nearest the front on a tie, gets the first
// offset from 1 at which all its children's cells are free; it is replaced
// in the frontier by its first child and its other children are appended.
//
// The frontier is a heap keyed by (children descending, position
// ascending): a selected node's first child inherits its position and its
// other children get new positions after every existing one, so the heap's
// order is the frontier list's order, before and after nodes without
// children drop out. The offset search is BuildCellArray's. The result
// (cells, capacity, character map, progress output) is that of the plain
// step-by-step method.
#ifndef KELVO_LEXICON_CPDATBUILDER_H_
#define KELVO_LEXICON_CPDATBUILDER_H_

#include <cstdint>
#include <cstdio>
#include <vector>

#include "lexicon/BuildCellArray.h"
#include "lexicon/BuildProgress.h"
#include "lexicon/BuildWordTree.h"
#include "lexicon/CPDAT.h"

namespace kelvo {

class CPDATBuilder {
 public:
  // Rebuilds `trie` from the word list at `path`; see CPDAT::BuildFromWordList.
  // When memory runs out the trie is left empty and 0 is returned.
  static int32_t Build(CPDAT& trie, const char* path, const CPDAT* exclusion);

 private:
  CPDATBuilder();

  // Reads and inserts the words of the open file.
  void ReadWords(std::FILE* file, const CPDAT* exclusion);
  // Character indices by falling frequency, lowest code first on a tie.
  void NumberCharacters();
  // Places the root's children and then every node through the frontier.
  void PlaceNodes(BuildCellArray& array);
  // Writes the cell of `node` at t under parent check `check`; a node
  // without children becomes a leaf.
  void PlaceCell(BuildCellArray& array, const BuildWordTree::Node& node, int32_t t, int32_t check);

  BuildWordTree tree_;
  BuildProgress progress_;
  std::vector<int32_t> charMap_;    // the new trie's character map, kCodeCount entries
  std::vector<int32_t> frequency_;  // occurrences of each code, kCodeCount entries
  int32_t minCode_ = kCodeCount;    // smallest code seen
  int32_t maxCode_ = 0;             // largest code seen
  int32_t wordCount_ = 0;           // words inserted
  int32_t maxIndex_ = 0;            // largest cell index in use
};

}  // namespace kelvo

#endif  // KELVO_LEXICON_CPDATBUILDER_H_
