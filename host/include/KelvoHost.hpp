// KelvoHost, the C++ interface: one clustering run from its inputs to its
// views, on top of the KelvoCluster library and the overview.
//
// A Host owns what every client of the library needs and should not do on
// its own: the private working directory the library runs in (with its
// lock), the lexicon (found by one rule, see FindLexicon), the input rules
// (encodings, refusals, one document per line), the document ids, the
// thread count, progress and cancellation, and the typed result with its
// views (text, JSON, CSV, HTML, XML). The C interface (KelvoHost.h) is a
// thin face of this one.
//
// Document ids: the library never sees them. Every document is handed to
// it under its ordinal number, so the same texts in the same order give the
// same clusters and topics whatever their ids are. The ids stay in the
// host's table, in UTF-8, by one rule: an id is kept as given; an empty id
// becomes "#N", N the document's number counted from 1; an id already taken
// by an earlier document gets "#2", "#3", ... appended (the first that is
// free), so every document of a result has an id of its own.
//
// The library keeps one global state per process, so one Host at a time may
// add documents or run in a process; while it does, the process's current
// directory is its working directory and descriptor 1 (standard output)
// goes to a log there (the library prints its block events on it). Both are
// given back when Run returns, on Reset and when the Host goes.
#ifndef KELVOHOST_HPP_
#define KELVOHOST_HPP_

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#define KH_EXPORT
#else
#define KH_EXPORT __attribute__((visibility("default")))
#endif

namespace kelvo_host {

// How the bytes of a text (and of an id, see Host::AddText) are read.
enum class Encoding {
  kAuto,     // UTF-8 when the bytes are valid UTF-8 with non-ASCII bytes, else GB
  kGb2312,   // GB2312, passed on unchanged
  kGbk,      // GBK, passed on unchanged
  kGb18030,  // GB18030, passed on unchanged
  kUtf8,     // UTF-8, always converted (a text that is not UTF-8 is refused)
};

// The steps of a run, in order, for the progress callback.
enum class Stage {
  kAdding = 0,      // documents handed to the library: done of total inputs
  kClustering = 1,  // the library builds and labels its clusters: no counts
  kReading = 2,     // the result is read back: done of total clusters
  kTopics = 3,      // the overview groups the clusters into topics: no counts
  kDone = 4,        // finished
};

// Told the stage and, where they are known, the work done and the total (0
// and 0 otherwise). Called on the thread that called the host.
using ProgressFn = std::function<void(Stage stage, size_t done, size_t total)>;
// Told every refusal as "skipped WHAT: why", and other warnings, in UTF-8.
using NoticeFn = std::function<void(const std::string& message)>;

// What a host is set up with, before its first document.
struct Options {
  int threads = 0;          // threads of the library and the overview; 0: the CPUs this
                            // process may run on (affinity and CPU quota), or KELVO_THREADS
  int maxClusters = 1000;   // the views list the heaviest so many clusters
  int maxDocs = 200;        // and so many documents of each; sizes stay true
  bool listedOnly = false;  // ask the library for the listed clusters only (faster; the
                            // result then holds no others, nor their true sizes beyond)
  std::string lexiconDir;   // the lexicon folder; empty for FindLexicon's rule
  // Own words and stop words for this host's runs: files of one word a line
  // (UTF-8 or GB2312; '#' lines are comments), empty for none. With either,
  // the host derives a lexicon from the one FindLexicon gives (cached by
  // content in `lexiconCacheDir`, when empty $XDG_CACHE_HOME/kelvocluster or
  // ~/.cache/kelvocluster) and runs on it; each word it cannot hold is told
  // to the notice callback as "word left out: WORD (FILE:LINE): reason".
  std::string userWordsFile;
  std::string stopWordsFile;
  std::string lexiconCacheDir;
  Encoding encoding = Encoding::kAuto;  // how input texts and files are read
  bool lines = false;                   // files: every non-empty line is a document, id FILE:N
  bool recursive = false;               // folders: their subfolders too
  bool keepTexts = false;               // keep every text, for topics and a topic model
  bool keepWorkdir = false;             // leave the working directory behind (named by a notice)
  bool collectOnly = false;             // read the documents for Assign only: no clustering
  size_t previewChars = 30;             // characters of each document's text kept as its start
};

// One document of a result.
struct Document {
  std::string id;       // UTF-8, by the rule above
  std::string preview;  // UTF-8, the start of its text (control characters as spaces)
};

// One phrase cluster of a result.
struct Cluster {
  long id = 0;                     // the library's cluster index
  std::vector<std::string> label;  // UTF-8: its own phrase, then further feature words
  std::vector<size_t> members;     // indexes into the documents: all of them, best first
  size_t listed = 0;               // how many of `members` the views list (at most maxDocs)
};

// The typed result of a run.
struct Result {
  long clusnum = 0;                 // what the library's file says at the listing limit
  std::vector<Document> documents;  // every document taken, in the order it was added
  std::vector<Cluster> clusters;    // every cluster with members, heaviest first
  size_t listedClusters = 0;        // the first ones of `clusters` the views list
  std::vector<size_t> unclustered;  // indexes of the documents in no listed cluster
};

// One document of a topic.
struct TopicDocument {
  size_t document = 0;  // index into Result::documents
  double score = 0;     // 0..1, how well it fits its topic
};

// One topic.
struct Topic {
  std::vector<std::string> label;        // UTF-8 phrases, most representative first
  double score = 0;                      // 0..1, the topic's cohesion
  std::vector<TopicDocument> documents;  // every document of the topic, best first
  std::vector<size_t> clusters;          // its phrase clusters: indexes into Result::clusters,
                                         // labelled ones only
};

// The topics of a result: largest first, and the documents in none.
struct Topics {
  std::vector<Topic> topics;
  std::vector<size_t> other;  // indexes into Result::documents, ascending
};

// What topics are asked for.
struct TopicOptions {
  int topics = 0;        // about this many; 0 chooses from the data
  int minTopicSize = 0;  // fewest documents a topic holds; 0 for the default rule
};

// The shapes a result is shown in.
enum class Format { kXml, kJson, kText, kCsv, kHtml };

// How a view looks.
struct ViewOptions {
  size_t firstDocs = 3;        // text: documents shown under each cluster and topic
  bool phraseClusters = true;  // text with topics: also list the phrase clusters (after them)
  bool gbOutput = false;       // xml and text: GB bytes instead of UTF-8
  std::string title;           // html: the page's heading (UTF-8)
};

// The lexicon folder by the one rule: `requested` when not empty, else the
// environment variable KELVO_LEXICON when set and not empty, else the build
// tree's lexicon when this library is the build tree's, else the installed
// one beside the library (<prefix>/share/kelvocluster), else the configured
// prefix's. Relative folders are taken against the current directory.
KH_EXPORT std::string FindLexicon(const std::string& requested);

// The threads a run uses when Options::threads is 0: KELVO_THREADS when it
// holds a whole number from 1 to 256, else the CPUs this process may run on
// (its affinity mask, bounded by a cgroup CPU quota).
KH_EXPORT int DefaultThreads();

// Renders `result` (with `topics`, when given) in `format`. JSON and HTML
// are UTF-8 always; CSV has one row per document: id, topic (-1 for Other,
// empty without topics) and score.
KH_EXPORT std::string Render(const Result& result, const Topics* topics, Format format,
                             const ViewOptions& view);

// For programs that end on a stop signal: SIGINT, SIGTERM and SIGHUP then
// remove the working directory of the host running (or name it when it is
// kept) and the file named by SetPartialOutput, print "PROGRAM: interrupted"
// on standard error (after clearing the line when `clearsLine`), and end the
// process with status 130. Everything the handler does is
// async-signal-safe.
KH_EXPORT void ArmStopSignals(const std::string& program, bool clearsLine);
// The unfinished output file that a stop signal removes; empty for none.
// False when the path is too long to be held.
KH_EXPORT bool SetPartialOutput(const std::string& path);

// Renders where Host::Assign placed the documents: json (every document
// with its topic, -1 for Other, and score, and the model's topics), text
// (the topics with their documents) or csv (as Render's).
KH_EXPORT std::string RenderAssignment(const Result& result, const Topics& topics, Format format,
                                       const ViewOptions& view);

class KH_EXPORT Host {
 public:
  explicit Host(Options options, NoticeFn onNotice = nullptr);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Adds one document: `text` read as `encoding`, `id` taken as UTF-8
  // when it is valid UTF-8, else as GB18030. False, with the reason in
  // `*why`, when the text is refused (empty, not text, too large, not
  // UTF-8 when UTF-8 was asked for, or the library refuses it) or the host
  // cannot start (no lexicon, another host running).
  bool AddText(const std::string& id, const std::string& text, Encoding encoding, std::string* why);
  // The same with GB18030 (so also GB2312) bytes for both, no guess made.
  bool AddGbText(const std::string& gbId, const std::string& gbText, std::string* why);

  // Adds the documents of files and folders (their *.txt files in name
  // order, hidden ones left out; "-" is standard input), as the options say.
  // Every refusal goes to the notice callback; `progress` (may be empty)
  // is told kAdding with the inputs done of all; `cancel` is read between
  // inputs. False when the host cannot start or is cancelled (the reason
  // in `*error`); a refused input is no failure.
  bool AddPaths(const std::vector<std::string>& paths, const ProgressFn& progress,
                const std::atomic<bool>* cancel, std::string* error);

  // Inputs refused so far (files, lines and texts).
  size_t refused() const;
  // Documents taken so far.
  size_t documentCount() const;
  // Of them, those without one Chinese character (English, numbers only):
  // taken, but with nothing to cluster; Run tells the notice callback how
  // many there were.
  size_t withoutChinese() const;
  // Of them, those found written in Traditional Chinese, which the library
  // and the overview got in Simplified characters (OpenCC); their ids and
  // the start of their text stay as given.
  size_t convertedFromTraditional() const;

  // Clusters everything added. `cancel`, when given, is read at every
  // stage and between documents; once true the run ends with false and the
  // reason "cancelled". On success result() holds the result. The library
  // is ended (and its working directory removed) before Run returns.
  bool Run(const ProgressFn& progress, const std::atomic<bool>* cancel, std::string* error);

  // The result of the last successful Run.
  const Result& result() const;

  // The topics of the result, grouped again with other options each time
  // it is called (no clustering again). Needs Options::keepTexts. False,
  // with the reason in `*error`, when there is no result or no texts.
  bool MakeTopics(const TopicOptions& options, Topics* topics, std::string* error) const;

  // Writes the topic model of the latest MakeTopics to `path` (a versioned
  // file, docs/OVERVIEW.md), so that Assign can place other texts among its
  // topics later. False, with the reason in `*error`, when there is none or
  // it cannot be written.
  bool SaveModel(const std::string& path, std::string* error) const;

  // Places the documents added (with Options::collectOnly, nothing
  // clustered) among the topics of the model saved at `modelPath`: on
  // success result() holds the documents and `*topics` the model's topics
  // with the documents placed in them, the rest in Other. Deterministic.
  bool Assign(const std::string& modelPath, Topics* topics, std::string* error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kelvo_host

#endif  // KELVOHOST_HPP_
