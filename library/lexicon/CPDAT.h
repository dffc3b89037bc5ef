// CPDAT: the dictionary, a double-array trie over the characters of GB2312
// text that maps every dictionary word to its word id.
//
// Characters: a byte 0x01..0x7F is a one-byte character; a byte 0x80..0xFF
// starts a two-byte character (code = first * 256 + second), except as the
// last byte of a string, where it is a one-byte character of its own.
//
// File "Dict.pdat": charMap (65536 int32), maxIndex, wordCount, then cells
// 0..maxIndex (base, check, value), all int32 little-endian; exactly
// kTrieHeaderBytes (262152) + kCellBytes (12) * (maxIndex + 1) bytes.
#ifndef KELVO_LEXICON_CPDAT_H_
#define KELVO_LEXICON_CPDAT_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Status.h"

namespace kelvo {

// Character codes 0..65535: a one-byte character is its byte, a two-byte
// character first * 256 + second.
constexpr int32_t kCodeCount = 65536;

// One element of the double array. A free cell has all three fields -1.
struct Cell {
  int32_t base;   // offset of the children; negative when the prefix is a word,
                  // -(own index) for a leaf (a word no longer word continues)
  int32_t check;  // parent cell; kRootCheck under the virtual root; -1 when free
  int32_t value;  // word id when base is negative, else -1
};

constexpr Cell kFreeCell = {-1, -1, -1};
// The check of a cell under the virtual root (a word's first character).
constexpr int32_t kRootCheck = -2;

// Layout of the trie file: the header (charMap, maxIndex, wordCount), then
// kCellBytes per cell.
constexpr int64_t kTrieHeaderBytes = 4 * int64_t{kCodeCount} + 8;
constexpr int64_t kCellBytes = 12;
static_assert(sizeof(Cell) == kCellBytes, "cells are read and written as they lie in memory");

// The first step of a walk from the virtual root over one character code:
// the child cell and its base, or cell -1 when no word starts with the code.
struct RootStep {
  int32_t base;
  int32_t cell;
};

class CPDAT {
 public:
  // An empty trie: no cells, maxIndex 0, every character unknown.
  CPDAT();
  CPDAT(const CPDAT&) = delete;
  CPDAT& operator=(const CPDAT&) = delete;

  // Byte length of the longest word at the start of text (0 if none); the
  // word's id, or -1, goes to *wordId when wordId is given.
  int32_t LongestPrefix(const char* text, int32_t* wordId = nullptr) const;
  // Word id of exactly text[0..length), or -1.
  int32_t Lookup(const char* text, int32_t length) const;
  // Word id of the NUL-terminated text, or -1.
  int32_t Lookup(const char* text) const;
  // Replaces the trie by the file's. Not ok, with the reason and the object
  // unchanged, when the file cannot be opened, is not a regular file (it is
  // opened without waiting, so a pipe is refused, never read), or is not a
  // well-formed trie file: shorter or longer than its maxIndex gives,
  // maxIndex negative, a character index below -1, or a word end (negative
  // base in a cell with a parent) whose word id lies outside 0..maxIndex.
  Status Load(const char* path);
  // Writes the trie file. False when the file cannot be opened or written.
  // A trie without cells is written with one free cell 0.
  bool Save(const char* path) const;
  // Builds the trie from a word-list text (first token of each line), leaving
  // out words that `exclusion` knows; returns the number of words inserted,
  // 0 when the file cannot be opened (or memory runs out, leaving the trie
  // empty). Prints progress lines to the library's output. A build from a list without
  // words leaves one free cell 0, so cells 0..maxIndex always exist.
  int32_t BuildFromWordList(const char* path, const CPDAT* exclusion = nullptr);

  // Read-only views for segmentation. Once built or loaded, cells 0..maxIndex
  // exist (capacity() > maxIndex()); a new trie has no cells and maps every
  // character code to -1, so no walk reads a cell. Walk with TrieWalk.h.
  const Cell* cells() const { return cells_.data(); }
  // Character code (0..65535) to character index, -1 for an unknown code.
  const int32_t* charMap() const { return charMap_.data(); }
  // Largest cell index in use; word ids are at most this value.
  int32_t maxIndex() const { return maxIndex_; }
  // Words inserted by the build (stored in the file; lookups ignore it).
  int32_t wordCount() const { return wordCount_; }
  // Cells allocated; 0 for a new trie.
  int32_t capacity() const { return static_cast<int32_t>(cells_.size()); }
  // Character code (0..65535) to the walk's first step, kept in step with
  // the cells by every load and build: one read instead of charMap and cell.
  const RootStep* rootSteps() const { return rootSteps_.data(); }

 private:
  friend class CPDATBuilder;  // the build (CPDATBuilder.cpp) hands its result over with Adopt

  // Takes a whole trie: cells (at least maxIndex + 1), the character map
  // (kCodeCount entries), maxIndex and the word count; recomputes the root
  // steps.
  void Adopt(std::vector<Cell> cells, std::vector<int32_t> charMap, int32_t maxIndex,
             int32_t wordCount);
  // Recomputes rootSteps_ from charMap_ and the cells.
  void IndexRoot();
  // The walk of both lookups: follows the trie from the root along the
  // characters of text[0..length), calling visit(cell, end) with each cell
  // reached and the byte offset just past its character, until visit returns
  // false. Gives the last cell reached, or -1 when a character has no cell.
  template <typename Visit>
  int32_t Follow(const unsigned char* text, size_t length, Visit visit) const;

  std::vector<Cell> cells_;  // the double array; its size is the capacity
  int32_t maxIndex_ = 0;     // largest cell index in use; lookups read no cell above it
  int32_t wordCount_ = 0;
  std::vector<int32_t> charMap_;     // kCodeCount entries
  std::vector<RootStep> rootSteps_;  // kCodeCount entries
};

}  // namespace kelvo

#endif  // KELVO_LEXICON_CPDAT_H_
