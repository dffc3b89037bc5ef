/*
 * Sends the library's bytes to the installed sink, or to stdout when g_sink is null.
 * PrintLibraryOutput formats into a stack buffer and hands the piece to WriteLibraryOutput, so
 * both reach the same destination.
 */
#include "base/LibraryOutput.h"

#include <cstdarg>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#define KELVO_ISATTY _isatty
#define KELVO_FILENO _fileno
#else
#include <unistd.h>
#define KELVO_ISATTY isatty
#define KELVO_FILENO fileno
#endif

namespace kelvo {

namespace {

// Bytes of one formatted piece, the terminating NUL included.
constexpr size_t kPieceBytes = 4096;

// Not owned, and read and set without a lock, so it must not be swapped while another thread
// prints.
const LibraryOutputSink* g_sink = nullptr;

}  // namespace

void WriteLibraryOutput(const char* data, size_t size, bool flush) {
  if (g_sink != nullptr) {
    g_sink->write(g_sink->context, data, size, flush);
    return;
  }
  if (size > 0) std::fwrite(data, 1, size, stdout);
  if (flush) std::fflush(stdout);
}

void PrintLibraryOutput(bool flush, const char* format, ...) {
  char piece[kPieceBytes];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length the whole text needs, not what it stored: for 5000 only 4095
  // bytes are written.
  const size_t size =
      static_cast<size_t>(n) < sizeof piece ? static_cast<size_t>(n) : sizeof piece - 1;
  WriteLibraryOutput(piece, size, flush);
}

bool LibraryOutputIsTerminal() {
  if (g_sink != nullptr) return g_sink->terminal;
  return KELVO_ISATTY(KELVO_FILENO(stdout)) != 0;
}

const LibraryOutputSink* SetLibraryOutputSink(const LibraryOutputSink* sink) {
  const LibraryOutputSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

}  // namespace kelvo
