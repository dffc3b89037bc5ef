/*
 * Collects each topic's documents, then tries 2-means on every group large enough to give two. Two
 * documents far apart serve as the first centroids, and rounds of reassigning and averaging
 * follow. The halves replace the group only if they pass both the size test and the cosine test;
 * otherwise the group stays as it was. Documents with a negative topic enter no group.
 */
#include "SplitTopics.h"

#include <cmath>

namespace kelvo_overview {

namespace {

// Moves of the 2-means.
constexpr int kRounds = 10;

// The unit centroid of `docs` into `c` (dims values).
void Centroid(const LatentSpace& space, const std::vector<size_t>& docs, std::vector<double>* c) {
  const size_t d = space.dims();
  c->assign(d, 0.0);
  for (const size_t doc : docs) {
    const float* r = space.row(doc);
    for (size_t j = 0; j < d; ++j) (*c)[j] += r[j];
  }
  double norm = 0;
  for (const double x : *c) norm += x * x;
  const double scale = norm > 0 ? 1 / std::sqrt(norm) : 0;
  for (double& x : *c) x *= scale;
}

// Equals the cosine when both the row and `c` have unit length.
double Dot(const LatentSpace& space, size_t doc, const std::vector<double>& c) {
  const float* r = space.row(doc);
  double s = 0;
  for (size_t j = 0; j < c.size(); ++j) s += r[j] * c[j];
  return s;
}

// The document of `docs` least like `c` (the first of equals).
size_t Farthest(const LatentSpace& space, const std::vector<size_t>& docs,
                const std::vector<double>& c) {
  size_t far = docs[0];
  // Above any cosine, so the first document lowers it; the strict comparison then keeps the
  // earliest of equals.
  double least = 2;
  for (const size_t doc : docs) {
    const double x = Dot(space, doc, c);
    if (x < least) {
      least = x;
      far = doc;
    }
  }
  return far;
}

}  // namespace

std::vector<std::vector<size_t>> SplitSeparatedTopics(const LatentSpace& space,
                                                      const Assignment& assignment, size_t minSize,
                                                      double separatedBelow) {
  std::vector<std::vector<size_t>> groups(assignment.topicCount);
  for (size_t d = 0; d < assignment.topic.size(); ++d) {
    if (assignment.topic[d] >= 0) groups[static_cast<size_t>(assignment.topic[d])].push_back(d);
  }
  const size_t k = groups.size();
  std::vector<double> whole;
  std::vector<double> a;
  std::vector<double> b;
  // `k` was taken before any split, so second halves appended below are not themselves split
  // again.
  for (size_t t = 0; t < k; ++t) {
    const std::vector<size_t>& docs = groups[t];
    // With `minSize` 3 a topic needs 6 documents; the second test still demands two when `minSize`
    // is 0.
    if (docs.size() < 2 * minSize || docs.size() < 2) continue;
    Centroid(space, docs, &whole);
    const size_t first = Farthest(space, docs, whole);
    std::vector<double> seed(space.row(first), space.row(first) + space.dims());
    const size_t second = Farthest(space, docs, seed);
    a.assign(space.row(first), space.row(first) + space.dims());
    b.assign(space.row(second), space.row(second) + space.dims());
    std::vector<size_t> one;
    std::vector<size_t> two;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<size_t> nextOne;
      std::vector<size_t> nextTwo;
      for (const size_t doc : docs) {
        (Dot(space, doc, a) >= Dot(space, doc, b) ? nextOne : nextTwo).push_back(doc);
      }
      // The two halves partition `docs`, so an unchanged first half means an unchanged second one,
      // and further rounds would repeat it.
      const bool same = nextOne == one;
      one = std::move(nextOne);
      two = std::move(nextTwo);
      if (same || one.empty() || two.empty()) break;
      Centroid(space, one, &a);
      Centroid(space, two, &b);
    }
    if (one.size() < minSize || two.size() < minSize) continue;
    Centroid(space, one, &a);
    Centroid(space, two, &b);
    double cosine = 0;
    for (size_t j = 0; j < a.size(); ++j) cosine += a[j] * b[j];
    if (cosine >= separatedBelow) continue;
    // `docs` refers to this element, so it must not be read from here on: the move empties it, and
    // the append may reallocate `groups` and leave the reference dangling.
    groups[t] = std::move(one);
    groups.push_back(std::move(two));
  }
  return groups;
}

}  // namespace kelvo_overview
