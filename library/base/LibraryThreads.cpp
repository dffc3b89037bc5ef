#include "base/LibraryThreads.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace kelvo {

namespace {

constexpr long kMostThreads = 256;

// Cores the process may use: the system's, capped by the CPU affinity and
// the control group's quota where the system says them. 0 when unknown.
long UsableCores() {
  long cores = static_cast<long>(std::thread::hardware_concurrency());
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const long bound = CPU_COUNT(&set);
    if (bound > 0 && (cores == 0 || bound < cores)) cores = bound;
  }
  // "max 100000" (no quota) or "<quota> <period>" in microseconds.
  if (std::FILE* file = std::fopen("/sys/fs/cgroup/cpu.max", "r")) {
    long quota = 0;
    long period = 0;
    if (std::fscanf(file, "%ld %ld", &quota, &period) == 2 && quota > 0 && period > 0) {
      const long granted = (quota + period - 1) / period;
      if (cores == 0 || granted < cores) cores = granted;
    }
    std::fclose(file);
  }
#endif
  return cores;
}

}  // namespace

int LibraryThreads() {
  const char* text = std::getenv("KELVO_THREADS");
  if (text != nullptr && *text != '\0') {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end == '\0' && value >= 1 && value <= kMostThreads) return static_cast<int>(value);
  }
  const long cores = UsableCores();
  return cores <= 0 ? 1 : static_cast<int>(cores > kMostThreads ? kMostThreads : cores);
}

}  // namespace kelvo
