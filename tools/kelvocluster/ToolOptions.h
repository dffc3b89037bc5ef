// What the command line asks for, and the tool's exit statuses.
#ifndef KELVOCLUSTER_TOOL_TOOLOPTIONS_H_
#define KELVOCLUSTER_TOOL_TOOLOPTIONS_H_

#include <string>
#include <vector>

#include "KelvoHost.hpp"

namespace kelvocluster {

// Exit statuses.
constexpr int kExitOk = 0;             // every input was clustered
constexpr int kExitSkipped = 1;        // the result was written, but some inputs were skipped
constexpr int kExitUsage = 2;          // bad command line or limits; nothing was clustered
constexpr int kExitCannotRun = 3;      // the library could not start, or no result could be made
constexpr int kExitInterrupted = 130;  // stopped by a signal (see PrivateWorkdir.h)

// The shape of the tool's output: xml (the library's result file layout),
// json, text (a readable table), csv (one row per document) or html (the
// overview report, a self-contained page).
using OutputFormat = kelvo_host::Format;

// The character set of XML and text output.
enum class OutputEncoding {
  kUtf8,    // transcoded to UTF-8 (the XML declaration says so)
  kGb2312,  // the library's GB bytes as they are
};

// Everything the command line sets.
struct ToolOptions {
  std::vector<std::string> paths;  // folders and files, as given
  bool recursive = false;          // -r: descend into subfolders
  bool lines = false;              // --lines: one document per non-empty line
  kelvo_host::Encoding encoding = kelvo_host::Encoding::kAuto;  // --encoding
  std::string output;                        // -o: output file; empty for standard output
  OutputFormat format = OutputFormat::kXml;  // --format
  OutputEncoding outputEncoding = OutputEncoding::kUtf8;  // --output-encoding
  int maxClusters = 1000;                                 // --max-clusters, passed to the library
  int maxDocs = 200;                                      // --max-docs, passed to the library
  int threads = 0;                                        // --threads; 0 for the host's default
  std::string lexicon;                                    // --lexicon; empty for the default
  std::string userWords;                                  // --user-words FILE, for this run
  std::string stopWords;                                  // --stop-words FILE, for this run
  bool keepWorkdir = false;                               // --keep-workdir
  bool quiet = false;                                     // -q: no progress bar
  bool overview = false;                                  // --overview (implied by --format html)
  int topics = 0;                                         // --topics: about this many; 0 chooses
  int minTopicSize = 0;         // --min-topic-size; 0 for the default rule
  std::string saveModel;        // --save-model: write the topic model here
  std::string assign;           // --assign: place the inputs among this model's topics
  bool phraseClusters = false;  // --clusters: text format with topics lists the phrase clusters too
};

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_TOOLOPTIONS_H_
