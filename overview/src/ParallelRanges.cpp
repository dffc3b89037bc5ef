/*
 * Cuts a loop into parts and gives them to the caller's team, or to a temporary one while that
 * team is busy.
 */
#include "ParallelRanges.h"

#include <algorithm>

#include "base/LibraryThreads.h"

namespace kelvo_overview {

size_t OverviewThreads() { return static_cast<size_t>(kelvo::LibraryThreads()); }

void ParallelRanges(WorkerTeam& team, size_t n, size_t threads, size_t grain,
                    const std::function<void(size_t part, size_t begin, size_t end)>& body) {
  // Rounds down: 1000 indexes at grain 256 give at most 3 parts; n = 0 still calls the body once.
  const size_t parts = std::max<size_t>(1, std::min(threads, n / std::max<size_t>(1, grain)));
  if (parts == 1) {
    body(0, 0, n);
    return;
  }
  if (team.Idle()) {
    team.Run(n, parts, body);
    return;
  }
  WorkerTeam own(parts);
  own.Run(n, parts, body);
}

}  // namespace kelvo_overview
