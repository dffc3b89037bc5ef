// Reads the inputs of a run and hands their documents to a DocumentSink:
// a file is one document, or with --lines each of its non-empty lines; "-"
// is standard input. What cannot be a document is refused with a message
// and the run goes on: what is not a regular file (a FIFO, a device), what
// cannot be read, an empty file, a binary one, a file larger than the
// library could take, a line longer than that, text that is to be UTF-8 and
// is not. UTF-16 and UTF-32 with a byte-order mark are converted.
//
// Files are opened without blocking and read up to the limit only; --lines
// input is looked at twice, to decide its encoding first: in memory when the
// file is small enough to be read once, else a line at a time, so a huge
// file is never copied whole. A whole file can be read and checked
// ahead, on another thread (Prepare), and added later in its turn (Add).
#ifndef KELVOHOST_INPUTREADER_H_
#define KELVOHOST_INPUTREADER_H_

#include <functional>
#include <string>
#include <vector>

#include "InputCollector.h"
#include "PreparedDocument.h"
#include "TextEncoding.h"

namespace kelvocluster {

// Where the documents read go: the host's table and the library.
class DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  // Takes the GB text `gb` of the input named `name` (the display path,
  // or PATH:N for a line). False, with the reason in `*why`, when it is
  // refused.
  virtual bool Take(std::string gb, const std::string& name, std::string* why) = 0;
};

class InputReader {
 public:
  // The most bytes of a UTF-16 or UTF-32 file read with --lines.
  static constexpr size_t kConvertLimit = 256u << 20;
  // The largest --lines file read whole, once; larger ones are read a line
  // at a time, twice.
  static constexpr size_t kWholeLines = 64u << 20;

  // Told "skipped WHAT: why" for every input or line refused.
  using SkipListener = std::function<void(const std::string& message)>;

  // Hands documents to `sink` (not owned). `scratchDir` is a folder of the
  // run's own where standard input and converted --lines input are spooled.
  InputReader(DocumentSink* sink, bool lines, InputEncoding encoding, std::string scratchDir,
              SkipListener onSkip);

  // Reads and checks `file` as far as that can be done on any thread and
  // ahead of its turn: a whole file is read and prepared, standard input
  // and --lines input are left for Add. Thread-safe.
  PreparedDocument Prepare(const InputFile& file) const;

  // Adds the documents of one input, in turn: `prepared` is what Prepare
  // gave for it.
  void Add(const InputFile& file, PreparedDocument prepared);

 private:
  // Adds the whole of `bytes` as the document `name`.
  void AddWhole(const std::string& bytes, const std::string& name);
  // Adds a document prepared whole, or says why it is skipped.
  void AddPrepared(const std::string& name, PreparedDocument prepared);
  // Adds every non-empty line of `fd` (read from its start) as a document;
  // `encoding` as the user chose it, or UTF-8 for converted input.
  void AddLines(int fd, const std::string& name, InputEncoding encoding);
  // Hands one GB text, named `name`, to the sink.
  void AddText(std::string gb, const std::string& name);
  // Copies standard input into a file of the scratch folder; -1 on failure.
  int SpoolStandardInput();

  // Tells the listener "skipped WHAT: WHY".
  void Skip(const std::string& what, const std::string& why);

  DocumentSink* sink_;      // where documents go; not owned
  bool lines_;              // --lines: one document per line
  InputEncoding encoding_;  // --encoding
  std::string scratchDir_;  // the run's own folder for spooled files
  SkipListener onSkip_;     // told of every refusal
  int spooled_ = 0;         // files spooled so far, for their names
};

}  // namespace kelvocluster

#endif  // KELVOHOST_INPUTREADER_H_
