#include "ParallelRanges.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "WorkerTeam.h"

namespace kelvo_overview {

size_t OverviewThreads() {
  const char* text = std::getenv("KELVO_THREADS");
  if (text != nullptr && *text != '\0') {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end == '\0' && value >= 1 && value <= 256) return static_cast<size_t>(value);
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : std::min<size_t>(cores, 256);
}

void ParallelRanges(size_t n, size_t threads, size_t grain,
                    const std::function<void(size_t part, size_t begin, size_t end)>& body) {
  const size_t parts = std::max<size_t>(1, std::min(threads, n / std::max<size_t>(1, grain)));
  if (parts == 1) {
    body(0, 0, n);
    return;
  }
  // The threads of the build under way, when this thread has them free.
  WorkerTeam* team = WorkerTeam::Current();
  if (team != nullptr && team->Idle()) {
    team->Run(n, parts, body);
    return;
  }
  std::vector<std::exception_ptr> failed(parts);
  auto run = [&](size_t part) {
    try {
      body(part, n * part / parts, n * (part + 1) / parts);
    } catch (...) {
      failed[part] = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  workers.reserve(parts - 1);
  bool started = true;
  for (size_t part = 1; part < parts && started; ++part) {
    try {
      workers.emplace_back(run, part);
    } catch (const std::system_error&) {
      started = false;
    }
  }
  // Parts no thread could take run here.
  for (size_t part = workers.size() + 1; part < parts; ++part) run(part);
  run(0);
  for (std::thread& w : workers) w.join();
  for (const std::exception_ptr& e : failed) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace kelvo_overview
