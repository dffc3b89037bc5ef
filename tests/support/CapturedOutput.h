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

class CapturedOutput final : public kelvo::LibraryOutputSink {
 public:
  // Installs itself; `terminal` is what it answers when the library asks
  // whether its output is a terminal.
  explicit CapturedOutput(bool terminal = false)
      : terminal_(terminal), previous_(kelvo::SetLibraryOutputSink(this)) {}
  // Puts the sink it replaced back.
  ~CapturedOutput() { kelvo::SetLibraryOutputSink(previous_); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // What was printed since construction or the last Take, which empties it.
  std::string Take() { return std::exchange(text_, std::string()); }

  void Write(const char* data, size_t size, bool) override { text_.append(data, size); }
  bool IsTerminal() const override { return terminal_; }

 private:
  bool terminal_;
  kelvo::LibraryOutputSink* previous_;
  std::string text_;
};

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_CAPTUREDOUTPUT_H_
