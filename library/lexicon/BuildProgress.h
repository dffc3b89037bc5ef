// BuildProgress: the trie builder's progress lines, collected in a large
// buffer and written to the library's output (base/LibraryOutput.h) in
// chunks, so that a build of hundreds of
// thousands of words is not dominated by output calls. Lines may hold NUL
// bytes (a one-byte character printed with %c%c); they are written as they
// are.
#ifndef KELVO_LEXICON_BUILDPROGRESS_H_
#define KELVO_LEXICON_BUILDPROGRESS_H_

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/LibraryOutput.h"

namespace kelvo {

class BuildProgress {
 public:
  BuildProgress() { buffer_.reserve(kChunk + kLine); }
  // Writes what is left.
  ~BuildProgress() { Flush(); }
  BuildProgress(const BuildProgress&) = delete;
  BuildProgress& operator=(const BuildProgress&) = delete;

  // Appends one formatted line (printf format); longer lines are cut to
  // kLine - 1 bytes, which the builder's lines never reach.
  __attribute__((format(printf, 2, 3))) void Print(const char* format, ...) {
    char line[kLine];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n <= 0) return;
    buffer_.append(line,
                   static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
    if (buffer_.size() >= kChunk) Flush();
  }
  // Writes the buffered lines to the library's output.
  void Flush() {
    if (!buffer_.empty()) WriteLibraryOutput(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  static constexpr size_t kLine = 3200;  // a 3071-byte word and the text around it
  std::string buffer_;
};

}  // namespace kelvo

#endif  // KELVO_LEXICON_BUILDPROGRESS_H_
