// LatentSpace: every document as a unit row in a few dimensions of latent
// semantic analysis, the tf-idf rows projected on an approximation of their
// leading right singular vectors (randomised range finder with a fixed seed).
// Documents that share no word but whose words keep company come close,
// which short texts need.
#ifndef KELVO_OVERVIEW_LATENTSPACE_H_
#define KELVO_OVERVIEW_LATENTSPACE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TermVectors.h"
#include "WorkerTeam.h"

namespace kelvo_overview {

class LatentSpace {
 public:
  // Projects the rows of `vectors` on `dims` directions found with
  // `powerSteps` power iterations from the pseudo-random start of `seed`.
  // A document without words gets a zero row. Runs on the threads of
  // `team`. Throws std::bad_alloc.
  void Build(WorkerTeam& team, const TermVectors& vectors, size_t dims, int powerSteps,
             uint64_t seed);

  size_t documentCount() const { return dims_ == 0 ? 0 : rows_.size() / dims_; }
  size_t dims() const { return dims_; }
  // Row d: dims() values of unit length, or all zero.
  const float* row(size_t d) const { return rows_.data() + d * dims_; }
  // Adds row d to `into` (dims() values).
  void AddRow(size_t d, float* into) const {
    const float* r = row(d);
    for (size_t j = 0; j < dims_; ++j) into[j] += r[j];
  }

 private:
  size_t dims_ = 0;
  std::vector<float> rows_;  // documentCount() x dims_, row-major
};

// The dot product of two rows of `dims` values.
float DotRows(const float* a, const float* b, size_t dims);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_LATENTSPACE_H_
