// Prepares the documents of a run on a few threads of its own, ahead of the
// thread that hands them to the library, and gives them back strictly in
// input order. Only a window of inputs is prepared ahead: at most `window`
// documents, and no new one beyond the first waiting while those waiting
// hold more than `byteBudget` bytes, so memory stays bounded whatever the
// input. With no threads each document is prepared when it is taken, on
// the taking thread.
#ifndef KELVOHOST_READAHEAD_H_
#define KELVOHOST_READAHEAD_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "PreparedDocument.h"

namespace kelvocluster {

class ReadAhead {
 public:
  // Prepares document `index` of the run; called on the pool's threads,
  // for each index once, in any order and at once for different indexes.
  using Prepare = std::function<PreparedDocument(size_t index)>;

  // Starts `threads` threads (0 for none) preparing documents 0 to
  // count - 1 with `prepare`. The threads take no stop signal: those are
  // left to the thread that started them.
  ReadAhead(size_t count, Prepare prepare, int threads, size_t window, size_t byteBudget);
  // Stops the threads once their current document is done, and joins them.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Document `index`, waiting for it when it is not ready yet; what
  // preparing it threw is thrown here. Called by one thread, with 0, 1,
  // 2 ... in turn; taking the last one joins the threads.
  PreparedDocument Take(size_t index);

  // The threads to prepare with when the run uses `threads` in all (the
  // library's count): none for one, else a few, so that the library keeps
  // most cores.
  static int ThreadsFor(int threads);

 private:
  // One thread of the pool: claims the next index in the window, prepares
  // it and leaves it in its slot, until everything is claimed or Stop.
  void Work();

  // A place in the window.
  struct Slot {
    bool ready = false;          // `document` is prepared and not taken yet
    PreparedDocument document;   // the prepared document of the index the slot holds
    std::exception_ptr failure;  // what preparing it threw, thrown again by Take
  };

  const size_t count_;       // the documents of the run
  const Prepare prepare_;    // what prepares one document
  const size_t window_;      // the most documents claimed and not taken
  const size_t byteBudget_;  // the bytes waiting beyond which only the next one is claimed

  std::mutex mutex_;                  // guards everything below
  std::condition_variable claimed_;   // signalled when there is room to claim more, or on stop
  std::condition_variable ready_;     // signalled when the document waited for is ready
  std::vector<Slot> slots_;           // index i is in slot i % window
  size_t next_ = 0;                   // the next index to claim
  size_t taken_ = 0;                  // the next index Take returns
  size_t waitingBytes_ = 0;           // bytes of the documents ready and not taken
  int idle_ = 0;                      // threads waiting for room
  bool awaited_ = false;              // Take waits for slot of index taken_
  bool stop_ = false;                 // the pool is to end
  std::vector<std::thread> threads_;  // the pool
};

}  // namespace kelvocluster

#endif  // KELVOHOST_READAHEAD_H_
