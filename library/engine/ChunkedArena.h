// ChunkedArena: append-only storage of T in chunks of 4 KiB doubling up to
// about 1 MiB, so a piece once appended never moves however much follows; a
// piece larger than a chunk gets a chunk of its own.
#ifndef KELVO_ENGINE_CHUNKEDARENA_H_
#define KELVO_ENGINE_CHUNKEDARENA_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace kelvo {

template <typename T>
class ChunkedArena {
 public:
  // Copies `count` elements in, followed by a T{} when `terminate`; returns
  // where they are (nullptr for nothing). Throws std::bad_alloc, unchanged.
  T* Append(const T* data, size_t count, bool terminate) {
    const size_t need = count + (terminate ? 1 : 0);
    if (need == 0) return nullptr;
    if (chunks_.empty() || capacity_ - used_ < need) {
      // Chunks start small and double up to kChunk, so that a small table
      // costs little.
      const size_t size = std::max(need, std::min(kChunk, std::max(kFirstChunk, 2 * capacity_)));
      // Room first, so that the push_back below cannot throw.
      if (chunks_.size() == chunks_.capacity()) chunks_.reserve(2 * chunks_.size() + 8);
      chunks_.push_back(std::unique_ptr<T[]>(new T[size]));
      used_ = 0;
      capacity_ = size;
    }
    T* at = chunks_.back().get() + used_;
    if (count > 0) std::memcpy(at, data, count * sizeof(T));
    if (terminate) at[count] = T{};
    used_ += need;
    return at;
  }
  void Clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    used_ = capacity_ = 0;
  }
  void Swap(ChunkedArena& other) {
    chunks_.swap(other.chunks_);
    std::swap(used_, other.used_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  static constexpr size_t kChunk = (size_t{1} << 20) / sizeof(T);
  static constexpr size_t kFirstChunk = 4096 / sizeof(T);
  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t used_ = 0;      // elements used in the last chunk
  size_t capacity_ = 0;  // and its size
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CHUNKEDARENA_H_
