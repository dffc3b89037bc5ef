/*
 * Adds sparse rows into a dense array indexed by term while a list records the terms hit, so
 * reading out and clearing cost only those terms. Both ways of making a centroid end in Collect,
 * which empties this shared state for the next call; one object therefore cannot serve two threads
 * at once. Merging works on the unnormalised sums, so a heavier group pulls the result further its
 * way.
 */
#include "SparseCentroid.h"

#include <algorithm>
#include <cmath>

namespace kelvo_overview {

CentroidMaker::CentroidMaker(const TermVectors& vectors)
    : vectors_(vectors), dense_(vectors.termCount(), 0.0f) {}

SparseCentroid CentroidMaker::OfDocuments(const size_t* documents, size_t count, size_t keep) {
  for (size_t i = 0; i < count; ++i) {
    for (const TermWeight* e = vectors_.begin(documents[i]); e != vectors_.end(documents[i]); ++e) {
      // A zero accumulator means the term is not listed yet. This needs positive weights: a sum
      // that came back to zero would list its term twice.
      if (dense_[e->term] == 0) touched_.push_back(e->term);
      dense_[e->term] += e->weight;
    }
  }
  return Collect(keep);
}

SparseCentroid CentroidMaker::OfTwo(const SparseCentroid& a, const SparseCentroid& b,
                                    size_t keep) {
  for (const std::vector<TermWeight>* part : {&a.sum, &b.sum}) {
    for (const TermWeight& e : *part) {
      if (dense_[e.term] == 0) touched_.push_back(e.term);
      dense_[e.term] += e.weight;
    }
  }
  return Collect(keep);
}

SparseCentroid CentroidMaker::Collect(size_t keep) {
  SparseCentroid c;
  c.sum.reserve(touched_.size());
  for (const uint32_t t : touched_) {
    c.sum.push_back({t, dense_[t]});
    dense_[t] = 0;
  }
  touched_.clear();
  if (c.sum.size() > keep) {
    // The heaviest `keep`, ties to the lower term, so the cut is the same everywhere.
    std::nth_element(c.sum.begin(), c.sum.begin() + static_cast<std::ptrdiff_t>(keep),
                     c.sum.end(), [](const TermWeight& x, const TermWeight& y) {
                       return x.weight != y.weight ? x.weight > y.weight : x.term < y.term;
                     });
    c.sum.resize(keep);
  }
  // Terms arrive in order of first touch or as the cut left them, but Dot needs them ascending.
  std::sort(c.sum.begin(), c.sum.end(),
            [](const TermWeight& x, const TermWeight& y) { return x.term < y.term; });
  double norm = 0;
  for (const TermWeight& e : c.sum) norm += static_cast<double>(e.weight) * e.weight;
  // Weights 3 and 4 give norm 25 and scale 0.2, so unit holds 0.6 and 0.8.
  const double scale = norm > 0 ? 1 / std::sqrt(norm) : 0;
  c.unit = c.sum;
  for (TermWeight& e : c.unit) e.weight = static_cast<float>(e.weight * scale);
  return c;
}

double Dot(const std::vector<TermWeight>& a, const std::vector<TermWeight>& b) {
  double s = 0;
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].term < b[j].term) {
      ++i;
    } else if (b[j].term < a[i].term) {
      ++j;
    } else {
      s += static_cast<double>(a[i].weight) * b[j].weight;
      ++i;
      ++j;
    }
  }
  return s;
}

}  // namespace kelvo_overview
