// FilePrefetch: reads the inputs of a run that are one document each (files
// without --lines) ahead of the intake, on threads of its own, so that the
// calling thread, which hands every document to the library in input order,
// does not also open, read and convert them. At most a window of inputs is
// read ahead; what a read made is taken in input order, and the intake
// refuses or adds it exactly as it would have read it itself.
#ifndef KELVOCLUSTER_TOOL_FILEPREFETCH_H_
#define KELVOCLUSTER_TOOL_FILEPREFETCH_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "DocumentIntake.h"
#include "InputCollector.h"

namespace kelvocluster {

class FilePrefetch {
 public:
  // Reads `files` (kept by the caller, as `intake`) ahead with `threads`
  // threads (none: nothing is read ahead); fewer when the system gives no
  // more.
  FilePrefetch(const DocumentIntake& intake, const std::vector<InputFile>& files, int threads);
  FilePrefetch(const FilePrefetch&) = delete;
  FilePrefetch& operator=(const FilePrefetch&) = delete;
  // Stops reading and joins the threads.
  ~FilePrefetch();

  // Adds input i to the intake, as intake.Add(files[i]) would: with what was
  // read ahead for it when the intake reads it whole, else by Add; an input
  // no thread has begun yet is read here rather than waited for. Inputs are
  // taken in order from 0, each once. What the read threw is rethrown here.
  void AddTo(DocumentIntake& intake, size_t i);

 private:
  // A read-ahead input: what Prepare made of it, or what it threw.
  struct Slot {
    bool ready = false;
    DocumentIntake::Prepared prepared;
    std::exception_ptr failure;
  };
  // A thread's life: reads the next input in the window until none is left.
  void Read();

  const DocumentIntake& intake_;
  const std::vector<InputFile>& files_;
  std::mutex mutex_;
  std::condition_variable room_;   // the window moved, or stop
  std::condition_variable ready_;  // a slot became ready
  std::vector<Slot> slots_;        // input i in slot i % size
  size_t next_ = 0;                // the next input to read
  size_t taken_ = 0;               // inputs taken by AddTo
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_FILEPREFETCH_H_
