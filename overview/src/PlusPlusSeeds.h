// PlusPlusSeeds: k-means++ seeding in the latent space, from a fixed seed,
// for restarts that do not depend on the library's phrase clusters.
#ifndef KELVO_OVERVIEW_PLUSPLUSSEEDS_H_
#define KELVO_OVERVIEW_PLUSPLUSSEEDS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LatentSpace.h"

namespace kelvo_overview {

// `k` seeds of one document each: the first drawn at random among the
// documents with a row, each further one with a chance proportional to its
// squared distance to the nearest seed drawn so far (1 - cosine, the rows
// being unit length). The draws come from `seed` alone, so the seeds are the
// same on every platform. Fewer than `k` when fewer documents have a row.
std::vector<std::vector<size_t>> PlusPlusSeeds(const LatentSpace& space, size_t k, uint64_t seed);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_PLUSPLUSSEEDS_H_
