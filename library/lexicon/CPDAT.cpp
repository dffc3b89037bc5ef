/*
 * Looks up words by walking the double array, and moves the trie to and from its file. Both
 * lookups share Follow(), which turns each character into an index through charMap_ and steps from
 * cell to cell, while a callback decides how far to go. Load() checks a file in local vectors and
 * hands them to Adopt(), which also recomputes rootSteps_, since that table must follow every
 * change of cells or map.
 */
#include "lexicon/CPDAT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "lexicon/BinaryFile.h"
#include "lexicon/CharacterCode.h"
#include "lexicon/TrieWalk.h"

namespace kelvo {

CPDAT::CPDAT() : charMap_(kCodeCount, -1), rootSteps_(kCodeCount) { IndexRoot(); }

void CPDAT::Adopt(std::vector<Cell> cells, std::vector<int32_t> charMap, int32_t maxIndex,
                  int32_t wordCount) {
  cells_ = std::move(cells);
  charMap_ = std::move(charMap);
  maxIndex_ = maxIndex;
  wordCount_ = wordCount;
  IndexRoot();
}

// The virtual root's children lie at offset 0, so a first character with index 5 is looked for in
// cell 5, under check kRootCheck.
void CPDAT::IndexRoot() {
  for (int32_t c = 0; c < kCodeCount; ++c) {
    const int32_t t =
        cells_.empty() ? -1 : WalkStep(cells_.data(), maxIndex_, charMap_[c], 0, kRootCheck);
    rootSteps_[c] = t < 0 ? RootStep{0, -1} : RootStep{cells_[t].base, t};
  }
}

// Each accepted cell becomes the expected parent of the next step. A length of 0 gives kRootCheck,
// which is negative like the -1 of a failed walk, so a caller must test the result before using it
// as a cell index.
template <typename Visit>
int32_t CPDAT::Follow(const unsigned char* text, size_t length, Visit visit) const {
  uint32_t offset = 0;
  int32_t expected = kRootCheck;
  size_t pos = 0;
  while (pos < length) {
    size_t size;
    const uint32_t code = ReadCharacter(text, pos, length, &size);
    const int32_t t = WalkStep(cells_.data(), maxIndex_, charMap_[code], offset, expected);
    if (t < 0) return -1;
    pos += size;
    if (!visit(t, pos)) return t;
    expected = t;
    offset = ChildOffset(cells_[t].base);
  }
  return expected;
}

int32_t CPDAT::Lookup(const char* text, int32_t length) const {
  if (text == nullptr || length <= 0) return -1;
  const int32_t t = Follow(reinterpret_cast<const unsigned char*>(text),
                           static_cast<size_t>(length), [](int32_t, size_t) { return true; });
  // Reaching a cell shows only that the text begins some word; a negative base is what marks a
  // word end.
  return t >= 0 && cells_[t].base < 0 ? cells_[t].value : -1;
}

int32_t CPDAT::Lookup(const char* text) const {
  if (text == nullptr) return -1;
  const size_t n = std::strlen(text);
  if (n > 0x7FFFFFFF) return -1;
  return Lookup(text, static_cast<int32_t>(n));
}

int32_t CPDAT::LongestPrefix(const char* text, int32_t* wordId) const {
  int32_t bestLength = 0;
  int32_t bestId = -1;
  if (text != nullptr) {
    Follow(reinterpret_cast<const unsigned char*>(text), std::strlen(text),
           [&](int32_t t, size_t end) {
             const int32_t base = cells_[t].base;
             if (base >= 0) return true;
             if (end > 0x7FFFFFFF) return false;  // the length must fit the int32 result
             bestLength = static_cast<int32_t>(end);
             bestId = cells_[t].value;
             // A longer word may still follow, so the walk goes on with the best match kept,
             // except at a leaf. With the words AB and ABCD, the text ABCE passes ABC, fails at E
             // and gives length 2.
             return !IsLeaf(base, t);
           });
  }
  if (wordId != nullptr) *wordId = bestId;
  return bestLength;
}

Status CPDAT::Load(const char* path) {
  if (path == nullptr) return Status::Error("no file name");
  int64_t size = 0;
  Status opened;
  std::FILE* file = OpenRegularFileToRead(path, &size, &opened);
  if (file == nullptr) return opened;
  const FileCloser closer(file);

  if (size < kTrieHeaderBytes) return Status::Error("shorter than the trie's header");
  std::vector<int32_t> charMap(kCodeCount);
  int32_t header[2] = {0, 0};  // maxIndex, wordCount
  if (!ReadExactly(file, charMap.data(), 4 * int64_t{kCodeCount}) ||
      !ReadExactly(file, header, 8)) {
    return Status::Error("cannot read the trie's header");
  }
  const int32_t maxIndex = header[0];
  if (maxIndex < 0) return Status::Error("negative maxIndex");
  const int64_t cellCount = int64_t{maxIndex} + 1;
  // Tested before the cells are allocated, so maxIndex cannot ask for more memory than the file
  // has bytes for. With maxIndex 9 the file must hold 262152 + 12 * 10 = 262272 bytes.
  if (size != kTrieHeaderBytes + kCellBytes * cellCount) {
    return Status::Error("file size does not match its maxIndex");
  }
  std::vector<Cell> cells(static_cast<size_t>(cellCount));
  if (!ReadExactly(file, cells.data(), kCellBytes * cellCount)) {
    return Status::Error("cannot read the cells");
  }

  // Safety of walks: no character index below -1, and every word end that a
  // walk can reach (a cell with a parent) names a word id within 0..maxIndex,
  // the bound callers size their per-word tables by.
  for (int32_t index : charMap) {
    if (index < -1) return Status::Error("character index below -1");
  }
  for (const Cell& cell : cells) {
    if (cell.check != -1 && cell.base < 0 && (cell.value < 0 || cell.value > maxIndex)) {
      return Status::Error("word id outside 0..maxIndex");
    }
  }
  // The object changes only here, so every earlier return leaves the old trie in place.
  Adopt(std::move(cells), std::move(charMap), maxIndex, header[1]);
  return Status();
}

bool CPDAT::Save(const char* path) const {
  if (path == nullptr) return false;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  bool ok = WriteExactly(file, charMap_.data(), 4 * int64_t{kCodeCount}) &&
            WriteExactly(file, &maxIndex_, 4) && WriteExactly(file, &wordCount_, 4);
  // Cells 0..maxIndex; a trie without cells (never built or loaded) gets
  // free cells, so that every saved file has the length its header gives.
  const int64_t cellCount = static_cast<int64_t>(maxIndex_) + 1;
  // The array may have spare cells above maxIndex_; they are not written.
  const int64_t stored = std::min(static_cast<int64_t>(cells_.size()), cellCount);
  if (ok) ok = WriteExactly(file, cells_.data(), kCellBytes * stored);
  for (int64_t i = stored; ok && i < cellCount; ++i)
    ok = WriteExactly(file, &kFreeCell, kCellBytes);
  // fclose writes out what stdio still buffers, so its failure also means an incomplete file.
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace kelvo
