// Reads one input file whole and makes it ready for the library, on any
// thread: the checks and conversions a document goes through before it is
// handed over, done away from the thread that hands it over.
#ifndef KELVOHOST_PREPAREDDOCUMENT_H_
#define KELVOHOST_PREPAREDDOCUMENT_H_

#include <string>

#include "InputCollector.h"
#include "TextEncoding.h"

namespace kelvocluster {

// One input as read and checked: a text for the library, a refusal, or
// left for the thread that hands documents over (standard input and
// --lines input are read there, in turn).
struct PreparedDocument {
  enum class State {
    kDeferred,  // nothing done: the input is to be read when its turn comes
    kText,      // `text` is the document
    kRefused,   // the input is skipped: `reason` says why
  };
  State state = State::kDeferred;  // what became of the input
  std::string text;                // kText: the GB bytes for the library
  std::string reason;              // kRefused: the "why" of "skipped FILE: why"

  // The bytes the document holds while it waits to be handed over.
  size_t bytes() const { return text.size(); }
};

// The longest text the library takes, in GB bytes.
constexpr size_t kLibraryLimit = 720000;
// The most bytes read of one document (or one line): the library's limit in
// the widest input encoding, UTF-32.
constexpr size_t kReadLimit = 4 * kLibraryLimit;

// "too large (SIZE bytes; the library takes texts of up to ... bytes)".
std::string TooLargeReason(long long size);

// Checks the whole bytes of one document read as `encoding`: the GB text to
// hand over, or the reason it is refused (empty, not text, not valid UTF-8;
// UTF-16 and UTF-32 with a byte-order mark are converted). Thread-safe.
PreparedDocument PrepareBytes(const std::string& bytes, InputEncoding encoding);

// Reads the regular file `file` (not standard input) up to the read limit and
// prepares it as PrepareBytes does. Any thread
// may call it for any file; the file is opened without blocking.
PreparedDocument PrepareFile(const InputFile& file, InputEncoding encoding);

}  // namespace kelvocluster

#endif  // KELVOHOST_PREPAREDDOCUMENT_H_
