/*
 * Settles how many threads to use. A valid request wins, then the environment, then the CPUs
 * allowed by affinity mask and cgroup quota; an unusable value falls through to the next source.
 * HandDownThreads writes the outcome back to the environment, so a later ThreadsFor(0) finds that
 * number.
 */
#include "HostThreads.h"

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace kelvo_host {

namespace {

constexpr int kMostThreads = 256;

// The CPUs of the quota `quota` over `period` (both in microseconds),
// rounded up; 0 when there is no quota.
int QuotaCpus(double quota, double period) {
  if (quota <= 0 || period <= 0) return 0;
  // 150000 over 100000 is 1.5 and gives 2; 20000 over 100000 gives 1.
  return std::max(1, static_cast<int>(std::ceil(quota / period)));
}

// The CPU quota of this process's cgroup in CPUs, 0 for none.
int CgroupCpus() {
  std::ifstream v2("/sys/fs/cgroup/cpu.max");
  std::string quota;
  double period = 0;
  if (v2 >> quota >> period) {
    // The quota is read as text because cgroup v2 writes the word "max" for no limit.
    if (quota == "max") return 0;
    return QuotaCpus(std::atof(quota.c_str()), period);
  }
  std::ifstream q("/sys/fs/cgroup/cpu/cpu.cfs_quota_us");
  std::ifstream p("/sys/fs/cgroup/cpu/cpu.cfs_period_us");
  double quotaUs = 0;
  if (q >> quotaUs && p >> period) return QuotaCpus(quotaUs, period);
  return 0;
}

}  // namespace

int AvailableCpus() {
  int cpus = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
  if (cpus <= 0) cpus = 1;
  const int quota = CgroupCpus();
  if (quota > 0) cpus = std::min(cpus, quota);
  return cpus;
}

int ThreadsFor(int asked) {
  if (asked >= 1 && asked <= kMostThreads) return asked;
  const char* text = getenv("KELVO_THREADS");
  if (text != nullptr && *text != '\0') {
    char* end = nullptr;
    const long value = strtol(text, &end, 10);
    if (*end == '\0' && value >= 1 && value <= kMostThreads) return static_cast<int>(value);
  }
  return std::min(AvailableCpus(), kMostThreads);
}

int HandDownThreads(int asked) {
  const int threads = ThreadsFor(asked);
  // The final 1 replaces a value already set.
  setenv("KELVO_THREADS", std::to_string(threads).c_str(), 1);
  return threads;
}

}  // namespace kelvo_host
