#include "lexicon/CPDAT.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "lexicon/BinaryFile.h"
#include "lexicon/CharacterCode.h"
#include "lexicon/TrieWalk.h"

namespace kelvo {

namespace {

constexpr int32_t kCodeCount = 65536;
constexpr int64_t kHeaderBytes = 4 * kCodeCount + 8;  // charMap, maxIndex, wordCount
constexpr Cell kFreeCell = {-1, -1, -1};

}  // namespace

CPDAT::CPDAT()
    : cells_(nullptr),
      capacity_(0),
      maxIndex_(0),
      wordCount_(0),
      charMap_(new int32_t[kCodeCount]),
      rootSteps_(new RootStep[kCodeCount]),
      frequency_(nullptr),
      minCode_(0x10000),
      maxCode_(0) {
  for (int32_t c = 0; c < kCodeCount; ++c) charMap_[c] = -1;
  IndexRoot();
}

CPDAT::~CPDAT() {
  delete[] cells_;
  delete[] charMap_;
  delete[] rootSteps_;
  delete[] frequency_;
}

void CPDAT::IndexRoot() {
  for (int32_t c = 0; c < kCodeCount; ++c) {
    const int32_t t =
        cells_ == nullptr ? -1 : WalkStep(cells_, maxIndex_, charMap_[c], 0, kRootCheck);
    rootSteps_[c] = t < 0 ? RootStep{0, -1} : RootStep{cells_[t].base, t};
  }
}

int32_t CPDAT::GetMaxIndex() const { return maxIndex_; }

int32_t CPDAT::Lookup(const char* text, int32_t length) const {
  if (text == nullptr || length <= 0) return -1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const size_t n = static_cast<size_t>(length);
  uint32_t offset = 0;
  int32_t expected = kRootCheck;
  size_t pos = 0;
  while (pos < n) {
    size_t size;
    const uint32_t code = ReadCharacter(bytes, pos, n, &size);
    const int32_t t = WalkStep(cells_, maxIndex_, charMap_[code], offset, expected);
    if (t < 0) return -1;
    expected = t;
    offset = ChildOffset(cells_[t].base);
    pos += size;
  }
  return cells_[expected].base < 0 ? cells_[expected].value : -1;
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
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t n = std::strlen(text);
    uint32_t offset = 0;
    int32_t expected = kRootCheck;
    size_t pos = 0;
    while (pos < n) {
      size_t size;
      const uint32_t code = ReadCharacter(bytes, pos, n, &size);
      const int32_t t = WalkStep(cells_, maxIndex_, charMap_[code], offset, expected);
      if (t < 0) break;
      pos += size;
      const int32_t base = cells_[t].base;
      if (base < 0) {
        if (pos > 0x7FFFFFFF) break;  // the length must fit the int32 result
        bestLength = static_cast<int32_t>(pos);
        bestId = cells_[t].value;
        if (IsLeaf(base, t)) break;
      }
      expected = t;
      offset = ChildOffset(base);
    }
  }
  if (wordId != nullptr) *wordId = bestId;
  return bestLength;
}

Status CPDAT::Load(const char* path) {
  if (path == nullptr) return Status::Error("no file name");
  int64_t size = 0;
  Status opened;
  std::FILE* file = OpenRegularFile(path, &size, &opened);
  if (file == nullptr) return opened;
  const FileCloser closer(file);

  if (size < kHeaderBytes) return Status::Error("shorter than the trie's header");
  std::unique_ptr<int32_t[]> map(new int32_t[kCodeCount]);
  int32_t header[2] = {0, 0};  // maxIndex, wordCount
  if (!ReadExactly(file, map.get(), 4 * kCodeCount) || !ReadExactly(file, header, 8)) {
    return Status::Error("cannot read the trie's header");
  }
  if (header[0] < 0) return Status::Error("negative maxIndex");
  const int64_t cellCount = static_cast<int64_t>(header[0]) + 1;
  if (size != kHeaderBytes + 12 * cellCount) {
    return Status::Error("file size does not match its maxIndex");
  }
  std::unique_ptr<Cell[]> cells(new Cell[static_cast<size_t>(cellCount)]);
  if (!ReadExactly(file, cells.get(), 12 * cellCount)) return Status::Error("cannot read the cells");

  // Safety of walks: no character index below -1, and every word end that a
  // walk can reach (a cell with a parent) names a word id within 0..maxIndex,
  // the bound callers size their per-word tables by.
  for (int32_t c = 0; c < kCodeCount; ++c) {
    if (map[c] < -1) return Status::Error("character index below -1");
  }
  for (int64_t i = 0; i < cellCount; ++i) {
    const Cell& cell = cells[i];
    if (cell.check != -1 && cell.base < 0 && (cell.value < 0 || cell.value > header[0])) {
      return Status::Error("word id outside 0..maxIndex");
    }
  }
  delete[] cells_;
  cells_ = cells.release();
  capacity_ = header[0] + 1;
  maxIndex_ = header[0];
  wordCount_ = header[1];
  std::memcpy(charMap_, map.get(), 4 * kCodeCount);
  IndexRoot();
  return Status();
}

bool CPDAT::Save(const char* path) const {
  if (path == nullptr) return false;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  bool ok = WriteExactly(file, charMap_, 4 * kCodeCount) &&
            WriteExactly(file, &maxIndex_, 4) && WriteExactly(file, &wordCount_, 4);
  // Cells 0..maxIndex; a trie without cells (never built or loaded) gets
  // free cells, so that every saved file has the length its header gives.
  const int64_t cellCount = static_cast<int64_t>(maxIndex_) + 1;
  const int64_t stored = cells_ == nullptr ? 0 : (capacity_ < cellCount ? capacity_ : cellCount);
  if (ok) ok = WriteExactly(file, cells_, 12 * stored);
  for (int64_t i = stored; ok && i < cellCount; ++i) ok = WriteExactly(file, &kFreeCell, 12);
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace kelvo
