// Keeps what the library prints on standard output (a "%d\r" progress sign
// per labelled cluster, index file events) out of the tool's own output.
//
// At construction the real standard output is saved on a spare descriptor,
// where the tool writes its result. Start then points descriptor 1 at a pipe
// that a thread of its own drains into a log file, telling a listener about
// every cluster index the library reports and about every 200 ms of silence;
// Stop points descriptor 1 at /dev/null and ends the thread. The library
// prints its cluster indexes only to a terminal, so when they are wanted the
// pipe is a pseudo-terminal.
#ifndef KELVOCLUSTER_TOOL_LIBRARYOUTPUTCAPTURE_H_
#define KELVOCLUSTER_TOOL_LIBRARYOUTPUTCAPTURE_H_

#include <functional>
#include <string>
#include <thread>

namespace kelvocluster {

class LibraryOutputCapture {
 public:
  // Called on the capture thread with each cluster index printed.
  using IndexListener = std::function<void(long index)>;
  // Called on the capture thread after 200 ms without output.
  using IdleListener = std::function<void()>;

  // Saves the real standard output aside and makes standard output
  // unbuffered, so the library's output arrives as it is printed.
  LibraryOutputCapture();
  // Stops the capture and closes the saved descriptor.
  ~LibraryOutputCapture();
  LibraryOutputCapture(const LibraryOutputCapture&) = delete;
  LibraryOutputCapture& operator=(const LibraryOutputCapture&) = delete;

  // Starts diverting descriptor 1 into `logPath` (created) through the
  // capture thread; with `asTerminal` through a pseudo-terminal, when one can
  // be had. When neither can be made, descriptor 1 goes to /dev/null instead
  // and the listeners are never called.
  void Start(const std::string& logPath, bool asTerminal, IndexListener onIndex,
             IdleListener onIdle);

  // Ends the diversion: descriptor 1 goes to /dev/null, the thread reads
  // what is left and ends. Safe to call twice.
  void Stop();

  // The descriptor of the real standard output, for the tool's own output.
  int realStdout() const { return realStdout_; }

 private:
  // The capture thread's loop: reads `pipe_` until end of file (or, for a
  // pseudo-terminal, the error that follows the last close of its other end).
  void Drain();

  int realStdout_ = -1;    // the saved standard output (close-on-exec)
  int pipe_ = -1;          // read end of the pipe (or terminal master), read by the thread
  int log_ = -1;           // the log file the thread appends to
  IndexListener onIndex_;  // told of cluster indexes
  IdleListener onIdle_;    // told of silence
  std::thread thread_;     // the capture thread, joinable while capturing
};

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_LIBRARYOUTPUTCAPTURE_H_
