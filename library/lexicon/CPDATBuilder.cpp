#include "lexicon/CPDATBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "lexicon/CharacterCode.h"

namespace kelvo {

namespace {

constexpr int32_t kCodeCount = 65536;
constexpr Cell kFreeCell = {-1, -1, -1};
// fgets piece size: at most 3071 characters and the terminator.
constexpr int kPieceBytes = 3072;

// Progress lines collected in a large buffer and written to stdout in
// chunks, so that a build of hundreds of thousands of words is not
// dominated by output calls. Embedded NUL bytes are written as they are.
class ProgressOutput {
 public:
  ProgressOutput() { buffer_.reserve(kChunk + 4096); }
  ~ProgressOutput() { Flush(); }
  void Append(const char* bytes, size_t size) {
    buffer_.append(bytes, size);
    if (buffer_.size() >= kChunk) Flush();
  }
  void Flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    buffer_.clear();
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  std::string buffer_;
};

// The word tree of the build: node 0 is the root; children are kept in
// insertion order as a sibling chain and found through a hash of
// (parent, character code).
class WordTree {
 public:
  struct Node {
    uint32_t code;        // character code of the node's last character
    int32_t wordId;       // id of the word ending here, -1 when none
    int32_t firstChild;   // -1 when none
    int32_t lastChild;
    int32_t nextSibling;  // -1 for the last child
    int32_t childCount;
    int32_t cell;         // the node's cell, once placed
  };

  WordTree() : slots_(1024, -1) { nodes_.push_back({0, -1, -1, -1, -1, 0, -1}); }

  const Node& node(int32_t i) const { return nodes_[i]; }
  Node& node(int32_t i) { return nodes_[i]; }

  // The child of `parent` with `code`, added at the end of its children
  // when missing.
  int32_t Child(int32_t parent, uint32_t code) {
    const uint64_t key = (static_cast<uint64_t>(parent) << 16) | code;
    size_t mask = slots_.size() - 1;
    size_t slot = Hash(key) & mask;
    while (slots_[slot] >= 0) {
      if (keys_[slots_[slot]] == key) return slots_[slot];
      slot = (slot + 1) & mask;
    }
    const int32_t child = static_cast<int32_t>(nodes_.size());
    nodes_.push_back({code, -1, -1, -1, -1, 0, -1});
    keys_.resize(nodes_.size());
    keys_[child] = key;
    slots_[slot] = child;
    Node& p = nodes_[parent];
    if (p.firstChild < 0) {
      p.firstChild = child;
    } else {
      nodes_[p.lastChild].nextSibling = child;
    }
    p.lastChild = child;
    ++p.childCount;
    if (2 * nodes_.size() > slots_.size()) Rehash();
    return child;
  }

 private:
  static size_t Hash(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<size_t>(key);
  }
  void Rehash() {
    std::vector<int32_t> slots(slots_.size() * 2, -1);
    const size_t mask = slots.size() - 1;
    for (size_t i = 1; i < nodes_.size(); ++i) {
      size_t slot = Hash(keys_[i]) & mask;
      while (slots[slot] >= 0) slot = (slot + 1) & mask;
      slots[slot] = static_cast<int32_t>(i);
    }
    slots_.swap(slots);
  }

  std::vector<Node> nodes_;
  std::vector<uint64_t> keys_{0};  // (parent << 16 | code) of every node
  std::vector<int32_t> slots_;     // open-addressing table of node indices
};

// The growing double array of the build with two views of its free cells:
// a next-free-cell forest (next_[i] == i for a free cell i, a taken cell
// points further up, path compression on every search) and a bitset (bit i
// set when cell i is free). Cells at or above the capacity are free.
class CellArray {
 public:
  explicit CellArray(int32_t capacity) : cells_(capacity, kFreeCell), next_(capacity) {
    for (int32_t i = 0; i < capacity; ++i) next_[i] = i;
  }

  int32_t capacity() const { return static_cast<int32_t>(cells_.size()); }
  std::vector<Cell>& cells() { return cells_; }

  // Access to cell t, growing the array to t + 100 cells first when t is at
  // or above the capacity.
  Cell& At(int32_t t) {
    if (t >= capacity()) Grow(t + 100);
    return cells_[t];
  }
  // Whether cell t is free, as a read of cell t (it may grow the array).
  bool IsFree(int32_t t) {
    const Cell& cell = At(t);
    return cell.base == -1 && cell.check == -1;
  }
  // Marks cell t taken in both views (its fields are set by the caller).
  void Take(int32_t t) {
    next_[t] = t + 1;
    const size_t word = static_cast<size_t>(t) >> 6;
    EnsureBits(word + 1);
    freeBits_[word] &= ~(uint64_t{1} << (t & 63));
  }
  // Smallest free cell at or above x.
  int32_t FindFree(int32_t x) {
    const int32_t size = static_cast<int32_t>(next_.size());
    int32_t root = x;
    while (root < size && next_[root] != root) root = next_[root];
    while (x < size && next_[x] != x) {
      const int32_t up = next_[x];
      next_[x] = root;
      x = up;
    }
    return root;
  }
  // The free bits of cells pos .. pos + 63 (bit k for cell pos + k), read
  // without touching the cells (no growth).
  uint64_t FreeBits(int64_t pos) {
    const size_t word = static_cast<size_t>(pos >> 6);
    const unsigned shift = static_cast<unsigned>(pos & 63);
    EnsureBits(word + 2);
    if (shift == 0) return freeBits_[word];
    return (freeBits_[word] >> shift) | (freeBits_[word + 1] << (64 - shift));
  }

 private:
  void Grow(int32_t capacity) {
    const int32_t old = this->capacity();
    cells_.resize(capacity, kFreeCell);
    next_.resize(capacity);
    for (int32_t i = old; i < capacity; ++i) next_[i] = i;
  }
  void EnsureBits(size_t words) {
    if (freeBits_.size() < words) freeBits_.resize(words + words / 2 + 64, ~uint64_t{0});
  }

  std::vector<Cell> cells_;
  std::vector<int32_t> next_;
  std::vector<uint64_t> freeBits_;
};

// The first offset b >= 1, other than s when the node ends a word, at which
// every cell b + indices[j] is free: the offset that the step-by-step search
// (b = 1, 2, ...; children checked in order) stops at. Windows of 64
// offsets are tested at once on the free bitset, starting only where the
// first child's cell is free. No cell is read, so the array does not grow.
int32_t FirstFit(CellArray& array, const std::vector<int32_t>& indices, int32_t s,
                 bool endsWord) {
  const int32_t anchor = indices[0];
  int64_t b0 = array.FindFree(1 + anchor) - anchor;
  for (;;) {
    uint64_t fits = ~uint64_t{0};
    for (int32_t index : indices) {
      fits &= array.FreeBits(b0 + index);
      if (fits == 0) break;
    }
    if (endsWord && s >= b0 && s < b0 + 64) fits &= ~(uint64_t{1} << (s - b0));
    if (fits != 0) return static_cast<int32_t>(b0 + __builtin_ctzll(fits));
    b0 = array.FindFree(static_cast<int32_t>(b0 + 64 + anchor)) - anchor;
  }
}

// Repeats the step-by-step search's reads for the offsets below `found`
// that could read a cell at or above the capacity, so that the array grows
// at the same reads: offsets whose first child's cell is taken read only
// that cell, which lies below the capacity, and are skipped.
void ReplayGrowth(CellArray& array, const std::vector<int32_t>& indices, int32_t maxChildIndex,
                  int32_t s, bool endsWord, int32_t found) {
  const int32_t anchor = indices[0];
  const int32_t low = std::max(1, array.capacity() - maxChildIndex);
  for (int32_t f = array.FindFree(low + anchor); f - anchor <= found; f = array.FindFree(f + 1)) {
    const int32_t b = f - anchor;
    if (endsWord && b == s) continue;
    for (int32_t index : indices) {
      if (!array.IsFree(b + index)) break;
    }
  }
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int32_t CPDAT::BuildFromWordList(const char* path, const CPDAT* exclusion) {
  return CPDATBuilder::Build(*this, path, exclusion);
}

int32_t CPDATBuilder::Build(CPDAT& trie, const char* path, const CPDAT* exclusion) {
  if (path == nullptr) return 0;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  ProgressOutput out;
  try {
    if (trie.frequency_ == nullptr) trie.frequency_ = new int32_t[kCodeCount];
    std::fill(trie.frequency_, trie.frequency_ + kCodeCount, 0);
    trie.wordCount_ = 0;

    // Read the words into the tree.
    WordTree tree;
    std::vector<char> piece(kPieceBytes);
    std::vector<char> line(kPieceBytes + 64);
    while (std::fgets(piece.data(), kPieceBytes, file) != nullptr) {
      char* token = piece.data();
      while (*token != '\0' && IsSpace(*token)) ++token;
      if (*token == '\0') continue;
      char* end = token;
      while (*end != '\0' && !IsSpace(*end)) ++end;
      *end = '\0';
      if (exclusion != nullptr && exclusion->Lookup(token) >= 0) continue;

      const int32_t id = trie.wordCount_;
      const auto* bytes = reinterpret_cast<const unsigned char*>(token);
      const size_t length = static_cast<size_t>(end - token);
      int32_t node = 0;
      for (size_t pos = 0; pos < length;) {
        size_t size;
        const uint32_t code = ReadCharacter(bytes, pos, length, &size);
        node = tree.Child(node, code);
        ++trie.frequency_[code];
        trie.minCode_ = std::min(trie.minCode_, static_cast<int32_t>(code));
        trie.maxCode_ = std::max(trie.maxCode_, static_cast<int32_t>(code));
        pos += size;
      }
      tree.node(node).wordId = id;
      ++trie.wordCount_;
      const int n = std::snprintf(line.data(), line.size(), "%d\t%s Completed!\n",
                                  trie.wordCount_, token);
      out.Append(line.data(), static_cast<size_t>(n));
    }
    std::fclose(file);
    file = nullptr;

    // A fresh array of wordCount * 1.5 free cells.
    delete[] trie.cells_;
    trie.cells_ = nullptr;
    trie.capacity_ = 0;
    trie.maxIndex_ = 0;
    CellArray array(static_cast<int32_t>(trie.wordCount_ * 1.5));

    // Character indices by falling frequency, the lowest code first on a tie.
    std::fill(trie.charMap_, trie.charMap_ + kCodeCount, -1);
    std::vector<int32_t> codes;
    for (int32_t c = trie.minCode_; c <= trie.maxCode_; ++c) {
      if (trie.frequency_[c] > 0) codes.push_back(c);
    }
    std::stable_sort(codes.begin(), codes.end(), [&trie](int32_t a, int32_t b) {
      return trie.frequency_[a] > trie.frequency_[b];
    });
    for (size_t i = 0; i < codes.size(); ++i) trie.charMap_[codes[i]] = static_cast<int32_t>(i);

    int32_t maxIndex = 0;
    // Frontier heap entries: (children << 32 | ~position, node).
    using Entry = std::pair<uint64_t, int32_t>;
    std::vector<Entry> heap;
    auto push = [&heap, &tree](int32_t node, uint32_t position) {
      const uint64_t key =
          (static_cast<uint64_t>(tree.node(node).childCount) << 32) | (0xFFFFFFFFu - position);
      heap.emplace_back(key, node);
      std::push_heap(heap.begin(), heap.end());
    };
    uint32_t nextPosition = 0;

    // First characters, in the root's insertion order.
    for (int32_t c = tree.node(0).firstChild; c >= 0; c = tree.node(c).nextSibling) {
      WordTree::Node& child = tree.node(c);
      const int32_t t = trie.charMap_[child.code];
      Cell& cell = array.At(t);
      cell.check = -2;
      array.Take(t);
      child.cell = t;
      if (child.childCount == 0) {
        cell.base = -t;
        cell.value = child.wordId;
        maxIndex = std::max(maxIndex, t);
      } else {
        push(c, nextPosition);
      }
      ++nextPosition;
    }

    // Breadth-first placement through the frontier.
    std::vector<int32_t> children;
    std::vector<int32_t> indices;
    int32_t selection = 0;
    while (!heap.empty()) {
      const int32_t frontierSize = static_cast<int32_t>(heap.size());
      std::pop_heap(heap.begin(), heap.end());
      const Entry top = heap.back();
      heap.pop_back();
      const int32_t nodeIndex = top.second;
      const uint32_t position = 0xFFFFFFFFu - static_cast<uint32_t>(top.first & 0xFFFFFFFFu);
      const WordTree::Node node = tree.node(nodeIndex);

      ++selection;
      if (selection % 100 == 0) {
        const int n = std::snprintf(
            line.data(), line.size(),
            "Line %d:Selected Node=%c%c,Count=\t%d,Selected Children Count=\t%d\n", selection,
            static_cast<int>((node.code >> 8) & 0xFF), static_cast<int>(node.code & 0xFF),
            frontierSize, node.childCount);
        out.Append(line.data(), static_cast<size_t>(n));
      }

      const int32_t s = node.cell;
      maxIndex = std::max(maxIndex, s);
      const bool endsWord = node.wordId >= 0;
      children.clear();
      indices.clear();
      for (int32_t c = node.firstChild; c >= 0; c = tree.node(c).nextSibling) {
        children.push_back(c);
        indices.push_back(trie.charMap_[tree.node(c).code]);
      }

      // The children's offset, and the cell growth its search implies: only
      // a search reaching past the capacity can grow the array.
      const int32_t b = FirstFit(array, indices, s, endsWord);
      const int32_t maxChildIndex = *std::max_element(indices.begin(), indices.end());
      if (static_cast<int64_t>(b) + maxChildIndex >= array.capacity()) {
        ReplayGrowth(array, indices, maxChildIndex, s, endsWord, b);
      }

      Cell& parent = array.At(s);
      if (endsWord) {
        parent.base = -b;
        parent.value = node.wordId;
      } else {
        parent.base = b;
      }
      for (size_t i = 0; i < children.size(); ++i) {
        WordTree::Node& child = tree.node(children[i]);
        const int32_t t = b + indices[i];
        Cell& cell = array.At(t);
        cell.check = s;
        array.Take(t);
        child.cell = t;
        if (child.childCount == 0) {
          cell.base = -t;
          cell.value = child.wordId;
          maxIndex = std::max(maxIndex, t);
        } else {
          push(children[i], i == 0 ? position : nextPosition);
        }
        if (i > 0) ++nextPosition;
      }
    }

    // Hand the cells over; an empty build keeps one free cell 0 so that
    // cells 0..maxIndex always exist.
    std::vector<Cell>& cells = array.cells();
    if (cells.empty()) cells.push_back(kFreeCell);
    trie.cells_ = new Cell[cells.size()];
    std::memcpy(trie.cells_, cells.data(), cells.size() * sizeof(Cell));
    trie.capacity_ = static_cast<int32_t>(cells.size());
    trie.maxIndex_ = maxIndex;
  } catch (const std::bad_alloc&) {
    if (file != nullptr) std::fclose(file);
    delete[] trie.cells_;
    trie.cells_ = nullptr;
    trie.capacity_ = 0;
    trie.maxIndex_ = 0;
    trie.wordCount_ = 0;
    std::fill(trie.charMap_, trie.charMap_ + kCodeCount, -1);
    return 0;
  }
  return trie.wordCount_;
}

}  // namespace kelvo
