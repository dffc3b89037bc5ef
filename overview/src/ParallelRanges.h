// ParallelRanges: a loop over [0, n) cut into contiguous ranges, shared out
// among the threads of a team. The work of one index must not depend on
// another's, so that the result is the same for every thread count.
#ifndef KELVO_OVERVIEW_PARALLELRANGES_H_
#define KELVO_OVERVIEW_PARALLELRANGES_H_

#include <cstddef>
#include <functional>

#include "WorkerTeam.h"

namespace kelvo_overview {

// The overview's thread count: the library's (base/LibraryThreads.h).
size_t OverviewThreads();

// Calls body(part, begin, end) for parts 0..parts-1 covering [0, n) in order,
// where parts is at most `threads` and every part holds at least `grain`
// indexes, each on whichever thread of `team` is free first, the caller
// among them. With one part the body runs here. Called from within a loop
// of the same team, the parts go to a team started for this call. Once a
// part throws, parts not yet begun are skipped; the exception of the lowest
// failing part is rethrown after every part begun has ended.
void ParallelRanges(WorkerTeam& team, size_t n, size_t threads, size_t grain,
                    const std::function<void(size_t part, size_t begin, size_t end)>& body);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_PARALLELRANGES_H_
