// Captures what the library prints (base/LibraryOutput.h) while it lives:
// the seam through which tests read block events and progress lines (to
// drop them, kelvo::SilencedLibraryOutput).
#ifndef KELVO_TESTS_SUPPORT_CAPTUREDOUTPUT_H_
#define KELVO_TESTS_SUPPORT_CAPTUREDOUTPUT_H_

#include <cstddef>
#include <string>
#include <utility>

#include "base/LibraryOutput.h"

namespace kelvo_test {

class CapturedOutput {
 public:
  // Installs itself; `terminal` is what it answers when the library asks
  // whether its output is a terminal.
  explicit CapturedOutput(bool terminal = false)
      : sink_{&Append, &text_, terminal}, previous_(kelvo::SetLibraryOutputSink(&sink_)) {}
  // Puts the sink it replaced back.
  ~CapturedOutput() { kelvo::SetLibraryOutputSink(previous_); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // What was printed since construction or the last Take, which empties it.
  std::string Take() { return std::exchange(text_, std::string()); }

 private:
  static void Append(void* text, const char* data, size_t size, bool) {
    static_cast<std::string*>(text)->append(data, size);
  }

  std::string text_;
  const kelvo::LibraryOutputSink sink_;
  const kelvo::LibraryOutputSink* previous_;
};

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_CAPTUREDOUTPUT_H_
