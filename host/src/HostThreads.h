// The thread count of a run, decided in one place and handed to the
// library and the overview through their documented knob, KELVO_THREADS.
#ifndef KELVOHOST_HOSTTHREADS_H_
#define KELVOHOST_HOSTTHREADS_H_

namespace kelvo_host {

// The CPUs this process may run on: its affinity mask, bounded by the CPU
// quota of its cgroup (cgroup v2 cpu.max, or v1 cfs quota and period),
// at least 1.
int AvailableCpus();

// `asked` when it is 1..256, else KELVO_THREADS when it holds such a
// number, else AvailableCpus() (at most 256).
int ThreadsFor(int asked);

// Sets KELVO_THREADS to ThreadsFor(asked), which the library reads at
// CLUS_Init and the overview at each build; returns the count.
int HandDownThreads(int asked);

}  // namespace kelvo_host

#endif  // KELVOHOST_HOSTTHREADS_H_
