// LibraryThreads: how many threads the library and the components built on
// it use in all, the calling thread included.
#ifndef KELVO_BASE_LIBRARYTHREADS_H_
#define KELVO_BASE_LIBRARYTHREADS_H_

namespace kelvo {

// The environment variable KELVO_THREADS when it holds a whole number from 1
// to 256, else the number of cores (1 when unknown, at most 256).
int LibraryThreads();

}  // namespace kelvo

#endif  // KELVO_BASE_LIBRARYTHREADS_H_
