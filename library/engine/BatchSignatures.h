// BatchSignatures: the distinct signatures of the current batch, numbered in
// the order they first arrive. Intake gives every signed text the number of
// its signature once, so a build counts and names documents by number and
// never hashes a signature again. Each signature is stored once.
#ifndef KELVO_ENGINE_BATCHSIGNATURES_H_
#define KELVO_ENGINE_BATCHSIGNATURES_H_

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ChunkedArena.h"

namespace kelvo {

class BatchSignatures {
 public:
  // The number of `signature`, new or known. Throws std::bad_alloc, the
  // numbering unchanged (at worst some unused bytes are kept).
  int32_t IdOf(const char* signature) {
    const std::string_view key(signature, std::strlen(signature));
    auto found = ids_.find(key);
    if (found != ids_.end()) return found->second;
    // Room first, so that the push_back below cannot throw.
    if (text_.size() == text_.capacity()) text_.reserve(2 * text_.size() + 8);
    const std::string_view stored(bytes_.Append(key.data(), key.size(), true), key.size());
    ids_.emplace(stored, static_cast<int32_t>(text_.size()));
    text_.push_back(stored);
    return static_cast<int32_t>(text_.size() - 1);
  }
  // The signature numbered `id`.
  std::string_view Signature(int32_t id) const { return text_[static_cast<size_t>(id)]; }
  int32_t size() const { return static_cast<int32_t>(text_.size()); }
  void Clear() {
    ids_ = {};
    text_ = {};
    bytes_.Clear();
  }

 private:
  std::unordered_map<std::string_view, int32_t> ids_;
  std::vector<std::string_view> text_;  // by number, into bytes_
  ChunkedArena<char> bytes_;
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_BATCHSIGNATURES_H_
