#include "WorkerTeam.h"

#include <climits>

namespace kelvo_overview {

namespace {

// The team of the calling thread.
thread_local WorkerTeam* current = nullptr;

int TeamSize(size_t threads) { return threads > INT_MAX ? INT_MAX : static_cast<int>(threads); }

}  // namespace

WorkerTeam::WorkerTeam(size_t threads) : team_(TeamSize(threads)), previous_(current) {
  current = this;
}

WorkerTeam::~WorkerTeam() { current = previous_; }

WorkerTeam* WorkerTeam::Current() { return current; }

void WorkerTeam::Run(size_t n, size_t parts,
                     const std::function<void(size_t part, size_t begin, size_t end)>& body) {
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(running_);
  team_.Run(parts, [&](size_t part, int) { body(part, n * part / parts, n * (part + 1) / parts); });
}

}  // namespace kelvo_overview
