/*
 * Turns a word list into a trie in three passes over the builder's shared state. ReadWords() fills
 * the word tree and counts characters, NumberCharacters() turns the counts into indices, and
 * PlaceNodes() lays the tree out in the cell array. The order is fixed, because a cell's position
 * is an offset plus a character index, and the indices depend on the final counts. Build() then
 * moves the result into the trie, or empties the trie when memory runs out.
 */
#include "lexicon/CPDATBuilder.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "lexicon/BinaryFile.h"
#include "lexicon/CharacterCode.h"

namespace kelvo {

namespace {

// fgets piece size: at most 3071 characters and the terminator.
constexpr int kPieceBytes = 3072;

// Plain comparisons keep bytes from 0x80 up out of std::isspace, which is undefined for negative
// char values, and make the result independent of the locale.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int32_t CPDAT::BuildFromWordList(const char* path, const CPDAT* exclusion) {
  return CPDATBuilder::Build(*this, path, exclusion);
}

CPDATBuilder::CPDATBuilder() : charMap_(kCodeCount, -1), frequency_(kCodeCount, 0) {}

int32_t CPDATBuilder::Build(CPDAT& trie, const char* path, const CPDAT* exclusion) {
  if (path == nullptr) return 0;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  try {
    CPDATBuilder builder;
    {
      const FileCloser closer(file);
      // The exclusion trie is consulted only in this pass, before the target's cells are cleared,
      // so both may be the same object.
      builder.ReadWords(file, exclusion);
    }

    // The old cells go before the new ones are placed.
    trie.cells_ = {};
    BuildCellArray array(static_cast<int32_t>(builder.wordCount_ * 1.5));
    builder.NumberCharacters();
    builder.PlaceNodes(array);

    // An empty build keeps one free cell 0 so that cells 0..maxIndex always
    // exist.
    std::vector<Cell>& cells = array.cells();
    if (cells.empty()) cells.push_back(kFreeCell);
    trie.Adopt(std::move(cells), std::move(builder.charMap_), builder.maxIndex_,
               builder.wordCount_);
  } catch (const std::bad_alloc&) {
    trie.cells_ = {};
    std::fill(trie.charMap_.begin(), trie.charMap_.end(), -1);
    trie.maxIndex_ = 0;
    trie.wordCount_ = 0;
    trie.IndexRoot();
    return 0;
  }
  return trie.wordCount_;
}

void CPDATBuilder::ReadWords(std::FILE* file, const CPDAT* exclusion) {
  std::vector<char> piece(kPieceBytes);
  // A longer line arrives in several pieces, each handled as a line of its own: an unbroken token
  // of 4000 bytes becomes one word of 3071 bytes and one of 929.
  while (std::fgets(piece.data(), kPieceBytes, file) != nullptr) {
    char* token = piece.data();
    while (*token != '\0' && IsSpace(*token)) ++token;
    if (*token == '\0') continue;
    char* end = token;
    while (*end != '\0' && !IsSpace(*end)) ++end;
    *end = '\0';
    if (exclusion != nullptr && exclusion->Lookup(token) >= 0) continue;

    const auto* bytes = reinterpret_cast<const unsigned char*>(token);
    const size_t length = static_cast<size_t>(end - token);
    int32_t node = 0;
    for (size_t pos = 0; pos < length;) {
      size_t size;
      const uint32_t code = ReadCharacter(bytes, pos, length, &size);
      node = tree_.Child(node, code);
      ++frequency_[code];
      minCode_ = std::min(minCode_, static_cast<int32_t>(code));
      maxCode_ = std::max(maxCode_, static_cast<int32_t>(code));
      pos += size;
    }
    // A repeated word ends at the same node and overwrites its id, yet still raises the count: the
    // list A, B, A gives A the id 2 and a count of 3.
    tree_.node(node).wordId = wordCount_;
    ++wordCount_;
    progress_.Print("%d\t%s Completed!\n", wordCount_, token);
  }
}

void CPDATBuilder::NumberCharacters() {
  std::vector<int32_t> codes;
  for (int32_t c = minCode_; c <= maxCode_; ++c) {
    if (frequency_[c] > 0) codes.push_back(c);
  }
  const int32_t* frequency = frequency_.data();
  // The codes go in ascending, and the stable sort keeps that order on ties: counts 5, 9, 5 for
  // codes 65, 66, 67 give index 0 to 66, 1 to 65 and 2 to 67.
  std::stable_sort(codes.begin(), codes.end(),
                   [frequency](int32_t a, int32_t b) { return frequency[a] > frequency[b]; });
  for (size_t i = 0; i < codes.size(); ++i) charMap_[codes[i]] = static_cast<int32_t>(i);
}

// The check alone makes the cell read as taken at first: a node with children gets its base only
// when PlaceNodes() selects it.
void CPDATBuilder::PlaceCell(BuildCellArray& array, const BuildWordTree::Node& node, int32_t t,
                             int32_t check) {
  Cell& cell = array.At(t);
  cell.check = check;
  array.Take(t);
  if (node.childCount == 0) {
    cell.base = -t;
    cell.value = node.wordId;
    maxIndex_ = std::max(maxIndex_, t);
  }
}

void CPDATBuilder::PlaceNodes(BuildCellArray& array) {
  // Frontier heap entries: (children << 32 | ~position, node). Only nodes
  // with children enter; the others would drop out before any selection.
  using Entry = std::pair<uint64_t, int32_t>;
  std::vector<Entry> heap;
  auto push = [&heap, this](int32_t node, uint32_t position) {
    // The heap pops the largest key, so the position is stored inverted: of two nodes with 3
    // children at positions 2 and 5, the low halves are 0xFFFFFFFD and 0xFFFFFFFA, and position 2
    // comes out first.
    const uint64_t key =
        (static_cast<uint64_t>(tree_.node(node).childCount) << 32) | (0xFFFFFFFFu - position);
    heap.emplace_back(key, node);
    std::push_heap(heap.begin(), heap.end());
  };
  uint32_t nextPosition = 0;

  // First characters, in the root's insertion order, under the root's check.
  for (int32_t c = tree_.node(0).firstChild; c >= 0; c = tree_.node(c).nextSibling) {
    BuildWordTree::Node& child = tree_.node(c);
    child.cell = charMap_[child.code];
    PlaceCell(array, child, child.cell, kRootCheck);
    if (child.childCount > 0) push(c, nextPosition);
    ++nextPosition;
  }

  std::vector<int32_t> children;
  std::vector<int32_t> indices;
  for (int32_t selection = 1; !heap.empty(); ++selection) {
    const int32_t frontierSize = static_cast<int32_t>(heap.size());
    std::pop_heap(heap.begin(), heap.end());
    const Entry top = heap.back();
    heap.pop_back();
    const uint32_t position = 0xFFFFFFFFu - static_cast<uint32_t>(top.first & 0xFFFFFFFFu);
    const BuildWordTree::Node node = tree_.node(top.second);
    if (selection % 100 == 0) {
      progress_.Print("Line %d:Selected Node=%c%c,Count=\t%d,Selected Children Count=\t%d\n",
                      selection, static_cast<int>((node.code >> 8) & 0xFF),
                      static_cast<int>(node.code & 0xFF), frontierSize, node.childCount);
    }

    const int32_t s = node.cell;
    maxIndex_ = std::max(maxIndex_, s);
    const bool endsWord = node.wordId >= 0;
    children.clear();
    indices.clear();
    for (int32_t c = node.firstChild; c >= 0; c = tree_.node(c).nextSibling) {
      children.push_back(c);
      indices.push_back(charMap_[tree_.node(c).code]);
    }
    // A word end may not use its own cell number as offset: with s = 7 and b = 7 the stored base
    // would be -7, the mark of a leaf in cell 7.
    const int32_t b = array.FindChildrenOffset(indices, s, endsWord);
    // Fetched only after the search, which may grow the array and move its cells.
    Cell& parent = array.At(s);
    parent.base = endsWord ? -b : b;
    if (endsWord) parent.value = node.wordId;

    // With the selected node at position 4 and nextPosition at 10, three children get positions 4,
    // 10 and 11; a childless one uses up its number too.
    for (size_t i = 0; i < children.size(); ++i) {
      BuildWordTree::Node& child = tree_.node(children[i]);
      child.cell = b + indices[i];
      PlaceCell(array, child, child.cell, s);
      // The first child takes the selected node's place in the frontier.
      const uint32_t at = i == 0 ? position : nextPosition++;
      if (child.childCount > 0) push(children[i], at);
    }
  }
}

}  // namespace kelvo
