// Reads the inputs of a run and adds their documents to a ClusterSession:
// a file is one document, or with --lines each of its non-empty lines; "-"
// is standard input. What cannot be a document is refused with a message
// and the run goes on: what is not a regular file (a FIFO, a device), what
// cannot be read, an empty file, a binary one, a file larger than the
// library could take, a line longer than that, text that is to be UTF-8 and
// is not. UTF-16 and UTF-32 with a byte-order mark are converted.
//
// Files are opened without blocking and read up to the limit only; --lines
// input is read a line at a time (twice, to decide its encoding first), so
// a huge file is never copied whole.
#ifndef KELVOCLUSTER_TOOL_DOCUMENTINTAKE_H_
#define KELVOCLUSTER_TOOL_DOCUMENTINTAKE_H_

#include <functional>
#include <string>
#include <vector>

#include "ClusterSession.h"
#include "InputCollector.h"
#include "RunResult.h"
#include "TextEncoding.h"

namespace kelvocluster {

class DocumentIntake {
 public:
  // The longest text the library takes, in GB bytes.
  static constexpr size_t kLibraryLimit = 720000;
  // The most bytes read of one document (or one line): the library's limit
  // in the widest input encoding, UTF-32.
  static constexpr size_t kReadLimit = 4 * kLibraryLimit;
  // The most bytes of a UTF-16 or UTF-32 file read with --lines.
  static constexpr size_t kConvertLimit = 256u << 20;

  // Told "skipped WHAT: why" for every input or line refused.
  using SkipListener = std::function<void(const std::string& message)>;

  // Adds to `session` (not owned). `scratchDir` is a folder of the run's own
  // where standard input and converted --lines input are spooled. With
  // `previews` each line document keeps the start of its text.
  DocumentIntake(ClusterSession* session, bool lines, bool previews, InputEncoding encoding,
                 std::string scratchDir, SkipListener onSkip);

  // Adds the documents of one input.
  void Add(const InputFile& file);

  // Keeps the GB text of every document taken in *texts (not owned), in
  // input order, for the overview.
  void KeepTexts(std::vector<std::string>* texts) { texts_ = texts; }

  // The documents taken so far, in input order.
  std::vector<RunDocument>& documents() { return documents_; }

 private:
  // Adds the whole of `bytes` as the document `name`.
  void AddWhole(const std::string& bytes, const std::string& name);
  // Adds every non-empty line of `fd` (read from its start) as a document;
  // `encoding` as the user chose it, or UTF-8 for converted input.
  void AddLines(int fd, const std::string& name, InputEncoding encoding);
  // Hands one GB text to the session as `signature` (UTF-8).
  void AddText(const std::string& gb, const std::string& signature, std::string preview);
  // Copies standard input into a file of the scratch folder; -1 on failure.
  int SpoolStandardInput();

  // Tells the listener "skipped WHAT: WHY".
  void Skip(const std::string& what, const std::string& why);

  ClusterSession* session_;                    // where documents go; not owned
  bool lines_;                                 // --lines: one document per line
  bool previews_;                              // whether line documents keep their start
  InputEncoding encoding_;                     // --encoding
  std::string scratchDir_;                     // the run's own folder for spooled files
  SkipListener onSkip_;                        // told of every refusal
  std::vector<RunDocument> documents_;         // the documents taken, in input order
  int spooled_ = 0;                            // files spooled so far, for their names
  std::vector<std::string>* texts_ = nullptr;  // where the texts taken are kept, or none
};

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_DOCUMENTINTAKE_H_
