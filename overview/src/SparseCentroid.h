// SparseCentroid: the direction of a group of documents as a short sparse
// vector, and the cosine of two of them.
#ifndef KELVO_OVERVIEW_SPARSECENTROID_H_
#define KELVO_OVERVIEW_SPARSECENTROID_H_

#include <cstddef>
#include <vector>

#include "TermVectors.h"

namespace kelvo_overview {

// A sum of document rows kept to its heaviest terms: `sum` ascending by term
// (unnormalised, so two groups add up), `unit` the same terms at unit length.
struct SparseCentroid {
  std::vector<TermWeight> sum;
  std::vector<TermWeight> unit;
};

// Accumulates rows in a dense buffer of termCount() entries and reads them
// out as SparseCentroids. One object serves any number of groups.
class CentroidMaker {
 public:
  explicit CentroidMaker(const TermVectors& vectors);

  uint32_t termCount() const { return vectors_.termCount(); }

  // The centroid of documents[0..count), kept to its `keep` heaviest terms.
  SparseCentroid OfDocuments(const size_t* documents, size_t count, size_t keep);
  // The centroid of a and b together, kept to `keep` terms.
  SparseCentroid OfTwo(const SparseCentroid& a, const SparseCentroid& b, size_t keep);

 private:
  // Reads the touched terms of dense_ into a centroid and clears them.
  SparseCentroid Collect(size_t keep);

  const TermVectors& vectors_;
  std::vector<float> dense_;        // termCount() accumulators, zero between calls
  std::vector<uint32_t> touched_;   // terms with a nonzero accumulator
};

// The dot product of two rows ascending by term.
double Dot(const std::vector<TermWeight>& a, const std::vector<TermWeight>& b);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_SPARSECENTROID_H_
