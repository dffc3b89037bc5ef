// A deliberately plain, step-by-step trie build used as the reference of
// the differential test: the frontier is a list scanned from the front,
// offsets are tried from 1 upwards one by one, characters are numbered by
// repeated maximum search, tokens are read with sscanf. Slow (quadratic),
// but each step reads as its description does.
#ifndef KELVO_TESTS_LEXICON_NAIVETRIEBUILDER_H_
#define KELVO_TESTS_LEXICON_NAIVETRIEBUILDER_H_

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lexicon/CPDAT.h"

namespace lexicon_test {

// Turns a word list into a double-array trie. Build first grows a linked trie in nodes_ while
// counting characters, then numbers the characters by falling frequency in charMap, and last packs
// the nodes into cells: a child sits at its parent's offset plus its character's number, and its
// check holds the parent's cell. The order in which nodes are picked and the upward search for
// offsets together fix the layout, so changing either one moves cells. Each Build that opens its
// list starts the trie and cells afresh, but output keeps growing.
class NaiveTrieBuilder {
 public:
  std::vector<kelvo::Cell> cells;
  int32_t capacity = 0;
  int32_t maxIndex = 0;
  int32_t wordCount = 0;
  std::vector<int32_t> charMap = std::vector<int32_t>(65536, -1);
  // The progress lines, as printf formats them (NUL bytes included).
  std::string output;

  // Builds from the word list; its progress lines go to `output`.
  int32_t Build(const char* path, const kelvo::CPDAT* exclusion) {
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr) return 0;
    std::vector<int32_t> frequency(65536, 0);
    wordCount = 0;
    nodes_.assign(1, Node{});
    char line[3072];
    char token[3072];
    while (std::fgets(line, 3072, f) != nullptr) {
      // Takes the first whitespace-separated word of the line; a blank line yields none and uses
      // up no id.
      if (std::sscanf(line, "%3071s", token) != 1) continue;
      if (exclusion != nullptr && exclusion->Lookup(token) >= 0) continue;
      const int32_t id = wordCount;
      const size_t n = std::strlen(token);
      size_t node = 0;
      for (size_t i = 0; i < n;) {
        unsigned code = static_cast<unsigned char>(token[i]);
        // A byte from 0x80 up pairs with the next one, so B0 A1 becomes 0xB0A1; at the very end of
        // a token it stands alone as a one-byte code.
        if (code >= 0x80 && i + 1 < n) {
          code = code * 256 + static_cast<unsigned char>(token[i + 1]);
          i += 2;
        } else {
          i += 1;
        }
        size_t next = 0;
        for (size_t c : nodes_[node].children) {
          if (nodes_[c].code == code) next = c;
        }
        // Node 0 is the root and is nobody's child, so 0 can mean "not found".
        if (next == 0) {
          next = nodes_.size();
          nodes_.push_back(Node{});
          nodes_[next].code = code;
          nodes_[node].children.push_back(next);
        }
        node = next;
        frequency[code] += 1;
        if (static_cast<int32_t>(code) < minCode_) minCode_ = code;
        if (static_cast<int32_t>(code) > maxCode_) maxCode_ = code;
      }
      // A repeated word ends at the same node and overwrites the earlier id, while wordCount still
      // rises.
      nodes_[node].wordId = id;
      wordCount += 1;
      Print("%d\t%s Completed!\n", wordCount, token);
    }
    std::fclose(f);

    capacity = static_cast<int32_t>(wordCount * 1.5);
    maxIndex = 0;
    cells.assign(capacity, kelvo::Cell{-1, -1, -1});

    charMap.assign(65536, -1);
    std::vector<bool> taken(65536, false);
    for (int32_t next = 0;; ++next) {
      int32_t best = -1;
      for (int32_t c = minCode_; c <= maxCode_; ++c) {
        if (taken[c] || frequency[c] <= 0) continue;
        // The strict comparison leaves ties to the lower code: counts a 3, b 5, c 3 number b as 0,
        // a as 1 and c as 2.
        if (best < 0 || frequency[c] > frequency[best]) best = c;
      }
      if (best < 0) break;
      charMap[best] = next;
      taken[best] = true;
    }

    for (size_t c : nodes_[0].children) {
      const int32_t t = charMap[nodes_[c].code];
      nodes_[c].cell = t;
      // First characters sit at offset 0 and have no parent cell, hence -2. It also marks the cell
      // as occupied while an inner node's base is still -1.
      At(t).check = -2;
      if (nodes_[c].children.empty()) {
        At(t).base = -t;
        At(t).value = nodes_[c].wordId;
        if (t > maxIndex) maxIndex = t;
      }
    }

    std::vector<size_t> frontier(nodes_[0].children);
    for (int32_t selection = 1;; ++selection) {
      std::vector<size_t> kept;
      for (size_t n : frontier) {
        if (!nodes_[n].children.empty()) kept.push_back(n);
      }
      frontier = kept;
      if (frontier.empty()) break;
      size_t chosen = 0;
      for (size_t i = 1; i < frontier.size(); ++i) {
        // Ties go to the earliest entry, so the order of the frontier affects the layout.
        if (nodes_[frontier[i]].children.size() > nodes_[frontier[chosen]].children.size())
          chosen = i;
      }
      const Node& node = nodes_[frontier[chosen]];
      if (selection % 100 == 0) {
        Print("Line %d:Selected Node=%c%c,Count=\t%d,Selected Children Count=\t%d\n", selection,
              node.code / 256, node.code % 256, static_cast<int>(frontier.size()),
              static_cast<int>(node.children.size()));
      }
      const int32_t s = node.cell;
      if (s > maxIndex) maxIndex = s;
      const bool endsWord = node.wordId >= 0;
      int32_t b = 1;
      for (;; ++b) {
        // A leaf is marked by a base of minus its own cell. A word with children stores -b, so at
        // cell 3 an offset of 3 would read as a leaf and is skipped.
        if (endsWord && b == s) b = s + 1;
        bool fits = true;
        for (size_t c : node.children) {
          const kelvo::Cell& cell = At(b + charMap[nodes_[c].code]);
          if (cell.base != -1 || cell.check != -1) {
            fits = false;
            break;
          }
        }
        if (fits) break;
      }
      if (endsWord) {
        At(s).base = -b;
        At(s).value = node.wordId;
      } else {
        At(s).base = b;
      }
      const std::vector<size_t> children = node.children;
      // For the words ab and ac, a is 0, b is 1 and c is 2. Node a is in cell 0 and gets offset 1,
      // which puts b in cell 2 and c in cell 3.
      for (size_t c : children) {
        const int32_t t = b + charMap[nodes_[c].code];
        nodes_[c].cell = t;
        At(t).check = s;
        if (nodes_[c].children.empty()) {
          At(t).base = -t;
          At(t).value = nodes_[c].wordId;
          if (t > maxIndex) maxIndex = t;
        }
      }
      // The first child takes over its parent's place and the others go to the back; leaves among
      // them are dropped on the next round.
      frontier[chosen] = children[0];
      for (size_t i = 1; i < children.size(); ++i) frontier.push_back(children[i]);
    }
    return wordCount;
  }

 private:
  __attribute__((format(printf, 2, 3))) void Print(const char* format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Appending by length keeps NUL bytes. vsnprintf returns the untruncated length, so a line
    // must stay below 4096 bytes; a 3071-byte token with its count does.
    if (n > 0) output.append(text, static_cast<size_t>(n));
  }

  struct Node {
    unsigned code = 0;
    int32_t wordId = -1;
    std::vector<size_t> children;
    int32_t cell = -1;
  };

  kelvo::Cell& At(int32_t t) {
    // Requires capacity to equal cells.size(). Growing to t + 100 may move the cells, so a
    // returned reference must not be held across another call.
    if (t >= capacity) {
      cells.resize(t + 100, kelvo::Cell{-1, -1, -1});
      capacity = t + 100;
    }
    return cells[t];
  }

  std::vector<Node> nodes_;
  int32_t minCode_ = 0x10000;
  int32_t maxCode_ = 0;
};

}  // namespace lexicon_test

#endif  // KELVO_TESTS_LEXICON_NAIVETRIEBUILDER_H_
