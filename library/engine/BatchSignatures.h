// BatchSignatures: the distinct signatures of the current batch, numbered in
// the order they first arrive. Intake gives every signed text the number of
// its signature once, so a build counts and names documents by number and
// never hashes a signature again. Each signature is stored once.
#ifndef KELVO_ENGINE_BATCHSIGNATURES_H_
#define KELVO_ENGINE_BATCHSIGNATURES_H_

#include <cstdint>
#include <cstring>
#include <string_view>
#include <functional>
#include <vector>

#include "engine/ChunkedArena.h"

namespace kelvo {

class BatchSignatures {
 public:
  // The number of `signature`, new or known. Throws std::bad_alloc, the
  // numbering unchanged (at worst some unused bytes are kept).
  int32_t IdOf(const char* signature) {
    const std::string_view key(signature, std::strlen(signature));
    const uint64_t hash = std::hash<std::string_view>()(key);
    if (slot_.empty()) Grow();
    size_t slot = Find(key, hash);
    if (slot_[slot] >= 0) return slot_[slot];
    // Room first, so that nothing below the copy of the bytes can throw.
    if (text_.size() == text_.capacity()) {
      text_.reserve(2 * text_.size() + 8);
      hash_.reserve(text_.capacity());
    }
    if (2 * (text_.size() + 1) > slot_.size()) {
      Grow();
      slot = Find(key, hash);
    }
    const std::string_view stored(bytes_.Append(key.data(), key.size(), true), key.size());
    const auto id = static_cast<int32_t>(text_.size());
    text_.push_back(stored);
    hash_.push_back(hash);
    slot_[slot] = id;
    return id;
  }
  // The signature numbered `id`.
  std::string_view Signature(int32_t id) const { return text_[static_cast<size_t>(id)]; }
  int32_t size() const { return static_cast<int32_t>(text_.size()); }
  void Clear() {
    slot_ = {};
    text_ = {};
    hash_ = {};
    bytes_.Clear();
  }

 private:
  static constexpr size_t kFirstSlots = 16;  // a power of two

  // The slot of `key`: the one holding its number, else the empty one
  // where it belongs.
  size_t Find(std::string_view key, uint64_t hash) const {
    const size_t mask = slot_.size() - 1;
    for (size_t k = static_cast<size_t>(hash) & mask;; k = (k + 1) & mask) {
      const int32_t id = slot_[k];
      if (id < 0) return k;
      if (hash_[static_cast<size_t>(id)] == hash && text_[static_cast<size_t>(id)] == key) {
        return k;
      }
    }
  }
  // Doubles the slots, or makes the first ones (fewer than half of them
  // used afterwards), placing the known numbers anew by their kept hashes.
  void Grow() {
    std::vector<int32_t> fresh(slot_.empty() ? kFirstSlots : 2 * slot_.size(), -1);
    const size_t mask = fresh.size() - 1;
    for (size_t id = 0; id < text_.size(); ++id) {
      size_t k = static_cast<size_t>(hash_[id]) & mask;
      while (fresh[k] >= 0) k = (k + 1) & mask;
      fresh[k] = static_cast<int32_t>(id);
    }
    slot_.swap(fresh);
  }

  // Open addressing, linear probing: a number per slot, -1 when empty;
  // a power of two in size, at most half full; none before the first.
  std::vector<int32_t> slot_;
  std::vector<std::string_view> text_;  // by number, into bytes_
  std::vector<uint64_t> hash_;          // by number: the signature's hash
  ChunkedArena<char> bytes_;
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_BATCHSIGNATURES_H_
