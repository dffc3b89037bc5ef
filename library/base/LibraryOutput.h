// LibraryOutput: the one way the library prints. Every line it writes to
// standard output (the trie build's progress, the index's block events, the
// result writer's cluster counter) goes through WriteLibraryOutput, so that
// tests and benchmarks have one seam to capture or silence it. Without an
// installed sink the bytes go to stdout through stdio, as a host program's
// own output does, and nothing about them changes.
#ifndef KELVO_BASE_LIBRARYOUTPUT_H_
#define KELVO_BASE_LIBRARYOUTPUT_H_

#include <cstddef>

namespace kelvo {

// A destination for the library's output. Install one with
// SetLibraryOutputSink while no library call runs. A plain function, not a
// virtual one, so that writing needs nothing but the call itself, even when
// the process has run out of descriptors.
struct LibraryOutputSink {
  // Takes `size` bytes (they may hold NUL bytes); with `flush`, they must
  // reach their destination now. `context` is the sink's own.
  void (*write)(void* context, const char* data, size_t size, bool flush);
  void* context;
  // Whether the output counts as a terminal, where the cluster counter is shown.
  bool terminal;
};

// Writes bytes of the library's output to the installed sink, else to stdout
// (flushed with `flush`).
void WriteLibraryOutput(const char* data, size_t size, bool flush = false);
// Formats (printf format) and writes one piece of output, flushed with
// `flush`; a piece longer than 4095 bytes is cut.
__attribute__((format(printf, 2, 3))) void PrintLibraryOutput(bool flush, const char* format, ...);
// Whether the output goes to a terminal: the sink's answer, else whether
// stdout is one.
bool LibraryOutputIsTerminal();

// Installs `sink` (nullptr: stdout again), which must outlive its use, and
// returns the one it replaces.
const LibraryOutputSink* SetLibraryOutputSink(const LibraryOutputSink* sink);

// Drops the library's output while it lives, then puts the sink it replaced
// back: for programs that want a build without its progress lines.
class SilencedLibraryOutput {
 public:
  SilencedLibraryOutput() : previous_(SetLibraryOutputSink(&sink_)) {}
  ~SilencedLibraryOutput() { SetLibraryOutputSink(previous_); }
  SilencedLibraryOutput(const SilencedLibraryOutput&) = delete;
  SilencedLibraryOutput& operator=(const SilencedLibraryOutput&) = delete;

 private:
  static void Drop(void*, const char*, size_t, bool) {}

  const LibraryOutputSink sink_ = {&Drop, nullptr, false};
  const LibraryOutputSink* previous_;
};

}  // namespace kelvo

#endif  // KELVO_BASE_LIBRARYOUTPUT_H_
