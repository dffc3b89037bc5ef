// Reads a file one line at a time, for collections of short texts
// (headlines, posts) kept one per line, without holding more of the file
// than one line and one buffer.
#ifndef KELVOHOST_LINEREADER_H_
#define KELVOHOST_LINEREADER_H_

#include <string>

namespace kelvocluster {

// One line of a file.
struct Line {
  long number = 0;   // counted from 1; empty lines count too
  std::string text;  // the line without its line feed and trailing carriage return
  bool cut = false;  // the line was longer than the reader's limit; `text` holds its start
};

class LineReader {
 public:
  // Reads descriptor `fd` (not owned) from its current position; lines
  // longer than `maxLine` bytes are cut there.
  LineReader(int fd, size_t maxLine) : fd_(fd), maxLine_(maxLine) {}
  // Reads the bytes `*bytes` (not owned, unchanged while read) instead.
  LineReader(const std::string* bytes, size_t maxLine) : maxLine_(maxLine), memory_(bytes) {}

  // The next line, empty ones included. A last line without a line feed is a
  // line as well. A line cut at the limit is returned as soon as the limit
  // is reached. False at the end of the file, or on a read error, which
  // `*error` then holds (empty at the end).
  bool Next(Line* line, std::string* error);

 private:
  // Refills the buffer; false at the end or on an error.
  bool Fill(std::string* error);

  int fd_ = -1;                          // the file, or -1 for `memory_`
  size_t maxLine_;                       // longest text kept of a line
  const std::string* memory_ = nullptr;  // the bytes read from memory, or none
  char buffer_[65536];                   // bytes read and not yet taken
  const char* base_ = buffer_;           // where the bytes of at_ and end_ lie
  size_t at_ = 0;                        // first byte of `buffer_` not taken
  size_t end_ = 0;                       // bytes in `buffer_`
  long number_ = 0;                      // the number of the last line returned
  bool skipping_ = false;  // the last line returned was cut: its rest is still to pass over
};

}  // namespace kelvocluster

#endif  // KELVOHOST_LINEREADER_H_
