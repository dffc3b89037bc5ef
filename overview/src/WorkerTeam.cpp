/*
 * Cuts a loop into near-equal index ranges and runs them on one long-lived TaskTeam.
 */
#include "WorkerTeam.h"

#include <algorithm>
#include <climits>

namespace kelvo_overview {

namespace {

int TeamSize(size_t threads) { return threads > INT_MAX ? INT_MAX : static_cast<int>(threads); }

}  // namespace

// threads_ is declared before team_, so it is already raised to 1 when TeamSize reads it.
WorkerTeam::WorkerTeam(size_t threads)
    : threads_(std::max<size_t>(1, threads)), team_(TeamSize(threads_)) {}

void WorkerTeam::Run(size_t n, size_t parts,
                     const std::function<void(size_t part, size_t begin, size_t end)>& body) {
  // The destructor clears the flag even when a part throws.
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(running_);
  // Neighbours share a bound, so no index is lost: 10 items in 4 parts give 0-2, 2-5, 5-7, 7-10.
  team_.Run(parts, [&](size_t part, int) { body(part, n * part / parts, n * (part + 1) / parts); });
}

}  // namespace kelvo_overview
