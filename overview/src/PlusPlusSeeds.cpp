/*
 * Draws k-means++ seeds from a generator whose whole state is one 64-bit value. Documents with an
 * all-zero row are set aside first. Each round then records the last pick, lowers every
 * candidate's distance to its nearest seed, and draws the next pick by walking the running sum of
 * those distances.
 */
#include "PlusPlusSeeds.h"

#include <algorithm>

namespace kelvo_overview {

namespace {

// splitmix64: a small generator whose output is fixed by its seed.
uint64_t Next(uint64_t* state) {
  uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A uniform draw in [0, 1) from 53 bits.
double Uniform(uint64_t* state) { return static_cast<double>(Next(state) >> 11) * 0x1.0p-53; }

}  // namespace

std::vector<std::vector<size_t>> PlusPlusSeeds(const LatentSpace& space, size_t k, uint64_t seed) {
  const size_t n = space.documentCount();
  const size_t d = space.dims();
  std::vector<size_t> withRow;
  for (size_t i = 0; i < n; ++i) {
    const float* r = space.row(i);
    if (std::any_of(r, r + d, [](float x) { return x != 0; })) withRow.push_back(i);
  }
  std::vector<std::vector<size_t>> seeds;
  if (withRow.empty() || k == 0) return seeds;
  uint64_t state = seed;
  // Starting at 2, the value for cosine 0, also caps the distance of rows that point away from
  // every seed.
  std::vector<double> nearest(withRow.size(), 2.0);  // squared distance to the nearest seed
  size_t pick = withRow[static_cast<size_t>(Uniform(&state) * static_cast<double>(withRow.size()))];
  for (;;) {
    seeds.push_back({pick});
    if (seeds.size() >= k) break;
    double total = 0;
    const float* p = space.row(pick);
    for (size_t i = 0; i < withRow.size(); ++i) {
      // Unit rows have squared distance 2 - 2 * cosine: cosine 0.75 gives 0.5. Rounding can dip
      // below 0, hence the clamp.
      const double distance = 2.0 - 2.0 * DotRows(space.row(withRow[i]), p, d);
      nearest[i] = std::min(nearest[i], std::max(0.0, distance));
      total += nearest[i];
    }
    if (total <= 0) break;  // every document sits on a seed
    const double target = Uniform(&state) * total;
    double run = 0;
    // Stands when rounding makes the target equal the total, which no running sum exceeds.
    size_t chosen = withRow.size() - 1;
    for (size_t i = 0; i < withRow.size(); ++i) {
      run += nearest[i];
      if (run > target && nearest[i] > 0) {
        chosen = i;
        break;
      }
    }
    pick = withRow[chosen];
  }
  return seeds;
}

}  // namespace kelvo_overview
