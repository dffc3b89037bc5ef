// LibraryThreads: how many threads the library and the components built on
// it use in all, the calling thread included.
#ifndef KELVO_BASE_LIBRARYTHREADS_H_
#define KELVO_BASE_LIBRARYTHREADS_H_

namespace kelvo {

// The environment variable KELVO_THREADS when it holds a whole number from 1
// to 256, else the cores this process may run on (1 when unknown, at most
// 256): the system's cores, fewer when the process is bound to some of
// them (its CPU affinity) or its control group's CPU quota grants fewer
// (Linux, cgroup v2 "cpu.max", rounded up). More threads than that only
// wait for one another.
int LibraryThreads();

}  // namespace kelvo

#endif  // KELVO_BASE_LIBRARYTHREADS_H_
