#include "MergePhraseClusters.h"

#include <algorithm>

namespace kelvo_overview {

namespace {

// The pairwise similarities of the live groups with each row's best partner,
// so that each merge costs one pass over the rows instead of the matrix.
class SimilarityTable {
 public:
  SimilarityTable(const std::vector<SparseCentroid>& centroids, uint32_t termCount)
      : n_(centroids.size()), sim_(n_ * n_, -1.0f), live_(n_, true), best_(n_, 0),
        dense_(termCount, 0.0f) {
    for (size_t i = 0; i < n_; ++i) {
      Spread(centroids[i]);
      for (size_t j = i + 1; j < n_; ++j) {
        const float s = DotSpread(centroids[j]);
        sim_[i * n_ + j] = s;
        sim_[j * n_ + i] = s;
      }
      Clear(centroids[i]);
    }
    for (size_t i = 0; i < n_; ++i) FindBest(i);
  }

  // The most similar live pair (i < j), or false when fewer than two live.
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

  // Group b is gone into a, whose centroid is now `merged`.
  void Merge(size_t a, size_t b, const std::vector<SparseCentroid>& centroids) {
    live_[b] = false;
    Spread(centroids[a]);
    for (size_t k = 0; k < n_; ++k) {
      if (!live_[k] || k == a) continue;
      const float s = DotSpread(centroids[k]);
      sim_[a * n_ + k] = s;
      sim_[k * n_ + a] = s;
    }
    Clear(centroids[a]);
    for (size_t k = 0; k < n_; ++k) {
      if (!live_[k]) continue;
      // Rows whose partner was a or b, and a itself, look again; others
      // compare with a's new value.
      if (k == a || best_[k] == a || best_[k] == b) {
        FindBest(k);
      } else if (Better(k, a, best_[k])) {
        best_[k] = a;
      }
    }
  }

 private:
  // One centroid laid out in dense_, for dot products with many others; the
  // products add the common terms in ascending order, as Dot does.
  void Spread(const SparseCentroid& c) {
    for (const TermWeight& e : c.unit) dense_[e.term] = e.weight;
  }
  void Clear(const SparseCentroid& c) {
    for (const TermWeight& e : c.unit) dense_[e.term] = 0;
  }
  float DotSpread(const SparseCentroid& c) const {
    double s = 0;
    for (const TermWeight& e : c.unit) s += static_cast<double>(dense_[e.term]) * e.weight;
    return static_cast<float>(s);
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
  std::vector<float> sim_;   // n_ x n_, row-major
  std::vector<bool> live_;   // whether the group still exists
  std::vector<size_t> best_; // per live row its best live partner (itself when alone)
  std::vector<float> dense_; // the spread centroid, zero elsewhere
};

}  // namespace

std::vector<std::vector<size_t>> MergePhraseClusters(std::vector<SparseCentroid> centroids,
                                                     uint32_t termCount, const MergeStop& stop,
                                                     size_t keep, CentroidMaker* maker) {
  const size_t n = centroids.size();
  std::vector<std::vector<size_t>> members(n);
  for (size_t i = 0; i < n; ++i) members[i].push_back(i);
  SimilarityTable table(centroids, termCount);
  size_t groups = n;
  size_t a = 0;
  size_t b = 0;
  float similarity = 0;
  while (groups > 1 && (stop.groups == 0 || groups > stop.groups) &&
         table.Closest(&a, &b, &similarity) && similarity >= stop.similarity) {
    centroids[a] = maker->OfTwo(centroids[a], centroids[b], keep);
    centroids[b] = SparseCentroid();
    members[a].insert(members[a].end(), members[b].begin(), members[b].end());
    members[b].clear();
    table.Merge(a, b, centroids);
    --groups;
  }
  std::vector<std::vector<size_t>> result;
  for (std::vector<size_t>& m : members) {
    if (m.empty()) continue;
    std::sort(m.begin(), m.end());
    result.push_back(std::move(m));
  }
  return result;
}

}  // namespace kelvo_overview
