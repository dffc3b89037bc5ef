/*
 * Grows a word tree one character at a time: Child() probes a hash table for the parent and code,
 * and on a miss adds the node to nodes_, keys_ and slots_, which must agree on its index, and
 * links it behind its last sibling.
 */
#include "lexicon/BuildWordTree.h"

namespace kelvo {

BuildWordTree::BuildWordTree() : keys_(1, 0), slots_(1024, -1) {
  nodes_.push_back({0, -1, -1, -1, -1, 0, -1});
}

size_t BuildWordTree::Hash(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return static_cast<size_t>(key);
}

int32_t BuildWordTree::Child(int32_t parent, uint32_t code) {
  const uint64_t key = Key(parent, code);
  const size_t mask = slots_.size() - 1;
  size_t slot = Hash(key) & mask;
  // Linear probing ends at an empty slot, which exists because the table doubles once it is more
  // than half full.
  while (slots_[slot] >= 0) {
    if (keys_[slots_[slot]] == key) return slots_[slot];
    slot = (slot + 1) & mask;
  }
  const int32_t child = static_cast<int32_t>(nodes_.size());
  nodes_.push_back({code, -1, -1, -1, -1, 0, -1});
  keys_.push_back(key);
  slots_[slot] = child;
  // Taken only after push_back, which may move the nodes.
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

void BuildWordTree::Rehash() {
  std::vector<int32_t> slots(slots_.size() * 2, -1);
  const size_t mask = slots.size() - 1;
  // Starts at 1 because the root is never looked up as a child.
  for (size_t i = 1; i < nodes_.size(); ++i) {
    size_t slot = Hash(keys_[i]) & mask;
    while (slots[slot] >= 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<int32_t>(i);
  }
  slots_.swap(slots);
}

}  // namespace kelvo
