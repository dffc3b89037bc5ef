// Where the tool's result goes: standard output (no -o, or "-o -"), or a
// file that is replaced whole. The result is written to a temporary file
// beside it and renamed over it at the end, so a usage error, a library
// that cannot start, a stop signal or a kill leaves the previous file as it
// was. A symbolic link stays a link (the file it points to is replaced; a
// link to nothing is refused), a FIFO or a character device (/dev/null, a
// terminal) is written through once the result is complete, and any other
// kind of file is refused: no node is ever replaced by a file of another
// kind.
#ifndef KELVOCLUSTER_TOOL_OUTPUTTARGET_H_
#define KELVOCLUSTER_TOOL_OUTPUTTARGET_H_

#include <string>

namespace kelvocluster {

class OutputTarget {
 public:
  OutputTarget() = default;
  // Removes the temporary file unless the result was committed.
  ~OutputTarget();
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  // Chooses the target: `output` as -o gave it (empty or "-" for standard
  // output, which is descriptor `stdoutFd`), relative to `currentDir`. For
  // a file the temporary file is made now, so a bad path costs no
  // clustering; the stop-signal handler is told to remove it. False, with
  // the reason in `*error`, when it cannot be made.
  bool Open(const std::string& output, const std::string& currentDir, int stdoutFd,
            std::string* error);

  // Writes `data` and puts the file in place. False, with the reason in
  // `*error`, on failure; `*readerGone` is then true when standard output
  // is a pipe whose reader has gone.
  bool Commit(const std::string& data, bool* readerGone, std::string* error);

 private:
  void RemoveTemporary();

  int fd_ = -1;            // where the result is written
  bool ownsFd_ = false;    // whether fd_ is the temporary file's
  bool through_ = false;   // whether the target is written through (a FIFO, a device)
  std::string target_;     // the file to replace; empty for standard output
  std::string temporary_;  // the temporary file beside it, until renamed
};

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_OUTPUTTARGET_H_
