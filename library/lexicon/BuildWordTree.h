// BuildWordTree: the word tree of a trie build. Node 0 is the root; every
// other node stands for one character after its parent's prefix. Children
// keep their insertion order (a sibling chain) and are found through an
// open-addressing hash of (parent, character code).
#ifndef KELVO_LEXICON_BUILDWORDTREE_H_
#define KELVO_LEXICON_BUILDWORDTREE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvo {

class BuildWordTree {
 public:
  struct Node {
    uint32_t code;        // character code of the node's last character
    int32_t wordId;       // id of the word ending here, -1 when none
    int32_t firstChild;   // -1 when none
    int32_t lastChild;    // -1 when none
    int32_t nextSibling;  // -1 for the last child
    int32_t childCount;
    int32_t cell;  // the node's cell once placed, else -1
  };

  // A tree holding only the root.
  BuildWordTree();

  const Node& node(int32_t i) const { return nodes_[i]; }
  Node& node(int32_t i) { return nodes_[i]; }

  // The child of `parent` for `code`, appended to its children when
  // missing. May invalidate Node references.
  int32_t Child(int32_t parent, uint32_t code);

 private:
  static uint64_t Key(int32_t parent, uint32_t code) {
    return (static_cast<uint64_t>(parent) << 16) | code;
  }
  static size_t Hash(uint64_t key);
  void Rehash();

  std::vector<Node> nodes_;
  std::vector<uint64_t> keys_;  // Key(parent, code) of every node
  std::vector<int32_t> slots_;  // node indices, -1 when empty; size a power of 2
};

}  // namespace kelvo

#endif  // KELVO_LEXICON_BUILDWORDTREE_H_
