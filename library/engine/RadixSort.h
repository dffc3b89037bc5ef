// Sorting of 64-bit keys by their high 32 bits, which must differ from key
// to key (each key's low half only travels with it): a least-significant-
// digit radix sort, one byte per pass, passing over bytes that all keys
// share. For the hundreds to hundreds of thousands of keys of an index block
// it costs a few nanoseconds per key where a comparison sort costs tens.
#ifndef KELVO_ENGINE_RADIXSORT_H_
#define KELVO_ENGINE_RADIXSORT_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kelvo {

// Sorts keys ascending. Short lists go to std::sort, which agrees on them
// because the high halves are distinct. May throw std::bad_alloc (keys are
// then unchanged).
inline void SortByHighHalf(std::vector<uint64_t>& keys) {
  constexpr size_t kShortList = 64;
  const size_t n = keys.size();
  if (n < kShortList) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  std::vector<uint64_t> scratch(n);
  uint64_t* from = keys.data();
  uint64_t* to = scratch.data();
  for (int shift = 32; shift < 64; shift += 8) {
    size_t count[256] = {};
    for (size_t i = 0; i < n; ++i) ++count[(from[i] >> shift) & 0xFF];
    if (count[(from[0] >> shift) & 0xFF] == n) continue;  // one byte value throughout
    size_t sum = 0;
    for (size_t& c : count) {
      const size_t here = c;
      c = sum;
      sum += here;
    }
    for (size_t i = 0; i < n; ++i) to[count[(from[i] >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != keys.data()) std::memcpy(keys.data(), from, n * sizeof(uint64_t));
}

}  // namespace kelvo

#endif  // KELVO_ENGINE_RADIXSORT_H_
