#include "MergePhraseClusters.h"

#include <algorithm>
#include <cmath>

namespace kelvo_overview {

namespace {

// The live groups' centroids, their pairwise cosines and each row's best
// partner, so that a merge costs one pass over the rows.
class SimilarityTable {
 public:
  SimilarityTable(const LatentSpace& space, const std::vector<std::vector<size_t>>& groups)
      : n_(groups.size()),
        d_(space.dims()),
        sums_(n_ * d_, 0.0f),
        units_(n_ * d_, 0.0f),
        sim_(n_ * n_, -1.0f),
        live_(n_, true),
        best_(n_, 0) {
    for (size_t i = 0; i < n_; ++i) {
      float* s = &sums_[i * d_];
      for (const size_t doc : groups[i]) {
        const float* r = space.row(doc);
        for (size_t j = 0; j < d_; ++j) s[j] += r[j];
      }
      MakeUnit(i);
    }
    for (size_t i = 0; i < n_; ++i) {
      for (size_t j = i + 1; j < n_; ++j) {
        const float s = DotRows(&units_[i * d_], &units_[j * d_], d_);
        sim_[i * n_ + j] = s;
        sim_[j * n_ + i] = s;
      }
    }
    for (size_t i = 0; i < n_; ++i) FindBest(i);
  }

  // The most similar live pair (a < b), or false when fewer than two live.
  bool Closest(size_t* a, size_t* b, float* similarity) const {
    bool found = false;
    for (size_t i = 0; i < n_; ++i) {
      if (!live_[i] || best_[i] == i) continue;
      const float s = sim_[i * n_ + best_[i]];
      const size_t lo = std::min(i, best_[i]);
      const size_t hi = std::max(i, best_[i]);
      if (!found || s > *similarity || (s == *similarity && (lo < *a || (lo == *a && hi < *b)))) {
        *a = lo;
        *b = hi;
        *similarity = s;
        found = true;
      }
    }
    return found;
  }

  // Group b goes into a.
  void Merge(size_t a, size_t b) {
    live_[b] = false;
    for (size_t j = 0; j < d_; ++j) sums_[a * d_ + j] += sums_[b * d_ + j];
    MakeUnit(a);
    for (size_t k = 0; k < n_; ++k) {
      if (!live_[k] || k == a) continue;
      const float s = DotRows(&units_[a * d_], &units_[k * d_], d_);
      sim_[a * n_ + k] = s;
      sim_[k * n_ + a] = s;
    }
    for (size_t k = 0; k < n_; ++k) {
      if (!live_[k]) continue;
      // Rows whose partner was a or b, and a itself, look again; the others
      // compare with a's new value.
      if (k == a || best_[k] == a || best_[k] == b) {
        FindBest(k);
      } else if (Better(k, a, best_[k])) {
        best_[k] = a;
      }
    }
  }

 private:
  void MakeUnit(size_t i) {
    double norm = 0;
    for (size_t j = 0; j < d_; ++j)
      norm += static_cast<double>(sums_[i * d_ + j]) * sums_[i * d_ + j];
    const float scale = norm > 0 ? static_cast<float>(1 / std::sqrt(norm)) : 0.0f;
    for (size_t j = 0; j < d_; ++j) units_[i * d_ + j] = sums_[i * d_ + j] * scale;
  }
  // Whether j is a better partner of i than k (higher, ties to the lower index).
  bool Better(size_t i, size_t j, size_t k) const {
    if (k == i) return true;
    const float sj = sim_[i * n_ + j];
    const float sk = sim_[i * n_ + k];
    return sj > sk || (sj == sk && j < k);
  }
  void FindBest(size_t i) {
    best_[i] = i;
    for (size_t j = 0; j < n_; ++j) {
      if (j != i && live_[j] && Better(i, j, best_[i])) best_[i] = j;
    }
  }

  size_t n_;
  size_t d_;
  std::vector<float> sums_;   // n_ x d_: the sum of each group's rows
  std::vector<float> units_;  // n_ x d_: the sums at unit length
  std::vector<float> sim_;    // n_ x n_, row-major
  std::vector<bool> live_;    // whether the group still exists
  std::vector<size_t> best_;  // per live row its best live partner (itself when alone)
};

}  // namespace

namespace {

// The present groups of `members` as ascending lists, ordered by their
// first index.
std::vector<std::vector<size_t>> PresentGroups(const std::vector<std::vector<size_t>>& members) {
  std::vector<std::vector<size_t>> result;
  for (const std::vector<size_t>& m : members) {
    if (m.empty()) continue;
    result.push_back(m);
    std::sort(result.back().begin(), result.back().end());
  }
  return result;
}

}  // namespace

std::vector<std::vector<size_t>> MergePhraseClusters(const LatentSpace& space,
                                                     const std::vector<std::vector<size_t>>& groups,
                                                     const MergeStop& stop) {
  return MergePhraseClustersTo(space, groups, {stop.groups}, stop.similarity)[0];
}

std::vector<std::vector<std::vector<size_t>>> MergePhraseClustersTo(
    const LatentSpace& space, const std::vector<std::vector<size_t>>& groups,
    const std::vector<size_t>& counts, double similarity) {
  const size_t n = groups.size();
  std::vector<std::vector<std::vector<size_t>>> results(counts.size());
  // The counts to stop at, most groups first (0: merge as long as the
  // similarity allows).
  std::vector<size_t> order(counts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&counts](size_t x, size_t y) { return counts[x] > counts[y]; });
  std::vector<std::vector<size_t>> members(n);
  for (size_t i = 0; i < n; ++i) members[i].push_back(i);
  SimilarityTable table(space, groups);
  size_t count = n;
  size_t a = 0;
  size_t b = 0;
  float closest = 0;
  size_t next = 0;  // the next of `order` to be given its groups
  for (;;) {
    while (next < order.size() && counts[order[next]] > 0 && count <= counts[order[next]]) {
      results[order[next++]] = PresentGroups(members);
    }
    if (next == order.size() || count <= 1 || !table.Closest(&a, &b, &closest) ||
        closest < similarity) {
      break;
    }
    table.Merge(a, b);
    members[a].insert(members[a].end(), members[b].begin(), members[b].end());
    members[b].clear();
    --count;
  }
  // The rest stopped where the merges did.
  for (; next < order.size(); ++next) results[order[next]] = PresentGroups(members);
  return results;
}

}  // namespace kelvo_overview
