// The host's run: one library session in a private working directory, the
// inputs handed to it under ordinal signatures, and the result read back
// into the typed result.
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "ClusterSession.h"
#include "InputReader.h"
#include "DocumentTable.h"
#include "FileBytes.h"
#include "HostThreads.h"
#include "InputCollector.h"
#include "KelvoHost.hpp"
#include "KelvoOverview.h"
#include "DerivedLexicon.h"
#include "LexiconLocation.h"
#include "PrivateWorkdir.h"
#include "ReadAhead.h"
#include "ResultReader.h"
#include "ScriptOfText.h"
#include "StdoutAside.h"
#include "TextEncoding.h"

namespace kelvo_host {

namespace {

using kelvocluster::GbToUtf8;

// Names inside the private working directory.
constexpr char kResultName[] = "result.xml";
constexpr char kLibraryOutputName[] = "library-stdout.log";
// Listing limits that make the library report every cluster and member.
constexpr int kReportAll = INT_MAX;
// How many documents each reading thread may have ready ahead of their
// turn, and the most bytes of ready documents beyond the next one.
constexpr size_t kAheadPerThread = 64;
constexpr size_t kAheadBytes = 16u << 20;

// The host that holds the library's one global state, or nullptr.
const void* gHolder = nullptr;

kelvocluster::InputEncoding ToInput(Encoding e) {
  switch (e) {
    case Encoding::kGb2312:
      return kelvocluster::InputEncoding::kGb2312;
    case Encoding::kGbk:
      return kelvocluster::InputEncoding::kGbk;
    case Encoding::kGb18030:
      return kelvocluster::InputEncoding::kGb18030;
    case Encoding::kUtf8:
      return kelvocluster::InputEncoding::kUtf8;
    case Encoding::kAuto:
      break;
  }
  return kelvocluster::InputEncoding::kAuto;
}

// An id or name as UTF-8: kept when it is UTF-8, else read as GB18030.
std::string IdAsUtf8(const std::string& bytes) {
  if (!kelvocluster::HasNonAscii(bytes) || kelvocluster::IsValidUtf8(bytes)) return bytes;
  return GbToUtf8(bytes);
}

// The GB texts `parts` converted to UTF-8 with one conversion: they are
// joined by a byte none of them holds, converted, and split again.
std::vector<std::string> AllToUtf8(const std::vector<std::string>& parts) {
  std::string joined;
  size_t bytes = 0;
  for (const std::string& p : parts) bytes += p.size() + 1;
  joined.reserve(bytes);
  // Each part ends with its own newline, so empty parts survive: "a", "" and "b" become "a\n\nb\n"
  // and split into the same three. Callers rely on the result lining up with `parts` by index.
  for (const std::string& p : parts) {
    joined += p;
    joined += '\n';
  }
  const std::string utf8 = GbToUtf8(joined);
  std::vector<std::string> out;
  out.reserve(parts.size());
  size_t at = 0;
  while (out.size() < parts.size()) {
    size_t end = utf8.find('\n', at);
    if (end == std::string::npos) end = utf8.size();
    out.push_back(utf8.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

}  // namespace

// Everything a Host holds between calls. The object is also the sink given to InputReader, so
// documents from paths and from AddText both end in Admit. Start and Stop open and close the
// working directory and the library session; `table` collects documents until Run or Assign moves
// them into `result`.
struct Host::State : kelvocluster::DocumentSink {
  Options options;
  NoticeFn onNotice;
  std::string userDir;  // the client's current directory, while inside
  int depth = 0;        // nesting of Inside scopes
  std::string lexicon;  // the lexicon folder in use
  std::unique_ptr<kelvocluster::PrivateWorkdir> workdir;
  StdoutAside aside;
  std::unique_ptr<kelvocluster::ClusterSession> session;
  bool started = false;  // a library session is open
  DocumentTable table;
  size_t refused = 0;
  size_t withoutChinese = 0;     // documents taken that hold no Chinese character
  size_t traditional = 0;        // documents converted from Traditional Chinese
  bool converterFailed = false;  // OpenCC could not be opened (told once)

  Result result;
  bool haveResult = false;
  std::vector<std::vector<std::string>> gbLabels;              // each cluster's label, GB
  std::vector<kelvo_overview::Document> texts;                 // the documents' GB texts, when kept
  // Mutable because MakeTopics is const yet opens the overview on first use and replaces the
  // model.
  mutable std::unique_ptr<kelvo_overview::Overview> overview;  // opened once, when asked
  mutable std::unique_ptr<kelvo_overview::TopicModel> model;   // of the latest topics
  bool OpenOverview(std::string* error) const {
    // Uses the lexicon folder that Start settled, so Start must have run first. After a failed
    // open the pointer is still null, and the next call tries again.
    if (!overview) overview = kelvo_overview::Overview::Open(lexicon, error);
    return overview != nullptr;
  }

  ~State() override { Stop(); }

  void Notice(const std::string& message) {
    if (onNotice) onNotice(message);
  }

  bool Start(std::string* error);
  void Stop();
  // Makes the working directory current and puts standard output aside
  // for the library's calls, once for nested scopes.
  struct Inside {
    explicit Inside(State& state);
    ~Inside();
    State& s;
    bool ok = true;  // false when the working directory could not be entered
  };
  bool Admit(std::string gb, std::string id, std::string* why);
  bool Take(std::string gb, const std::string& name, std::string* why) override {
    return Admit(std::move(gb), IdAsUtf8(name), why);
  }
};

Host::State::Inside::Inside(State& state) : s(state) {
  // The count goes up even when nothing else is done, because the destructor always takes one off.
  // Only the outermost scope changes the directory: during AddPaths, the scope in Admit goes from
  // 1 to 2 and back.
  if (s.depth++ > 0 || !s.workdir) return;
  char buffer[PATH_MAX];
  s.userDir = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
  ok = chdir(s.workdir->path().c_str()) == 0;
  s.aside.Divert(s.workdir->path() + "/" + kLibraryOutputName);
}

Host::State::Inside::~Inside() {
  if (--s.depth > 0 || !s.workdir) return;
  s.aside.Restore();
  if (!s.userDir.empty() && chdir(s.userDir.c_str()) != 0) {
    // The client's directory has gone; the host's own paths are absolute.
  }
}

// Opens the run on first need and returns at once when it is open, so Admit, AddPaths, Run and
// Assign can all call it. When the library does not start, Stop gives back the directory and the
// claim on the library.
bool Host::State::Start(std::string* error) {
  if (started) return true;
  if (gHolder != nullptr && gHolder != this) {
    *error = "another host of this process is running the library";
    return false;
  }
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) {
    *error = std::string("cannot tell the current folder: ") + strerror(errno);
    return false;
  }
  userDir = buffer;
  lexicon = kelvocluster::LocateLexicon(options.lexiconDir, userDir);
  if (!options.userWordsFile.empty() || !options.stopWordsFile.empty()) {
    std::string derived;
    std::vector<std::string> leftOut;
    if (!kelvo_lexicon::DeriveLexicon(lexicon, options.userWordsFile, options.stopWordsFile,
                                      options.lexiconCacheDir, &derived, &leftOut, error)) {
      return false;
    }
    for (const std::string& word : leftOut) Notice("word left out: " + word);
    lexicon = derived;
  }
  kelvocluster::PrivateWorkdir::RemoveStale(kelvocluster::PrivateWorkdir::TemporaryFolder());
  // `workdir` is set only once Create has succeeded, so a non-null pointer means a directory that
  // exists for Inside to enter.
  auto dir = std::make_unique<kelvocluster::PrivateWorkdir>();
  if (!dir->Create(lexicon, options.keepWorkdir, error)) return false;
  workdir = std::move(dir);
  // A collect-only run has a lexicon and a directory but no library session: gHolder stays
  // unclaimed, and Admit merely stores the texts that Assign reads later.
  if (options.collectOnly) {
    started = true;
    return true;
  }
  gHolder = this;
  HandDownThreads(options.threads);
  // True because the ordinal signatures do not repeat among accepted documents; the session then
  // keeps no set of its own.
  auto own = std::make_unique<kelvocluster::ClusterSession>(true);
  std::string message;
  {
    Inside inside(*this);
    if (!inside.ok) {
      *error = workdir->path() + ": " + strerror(errno);
    } else if (!own->Start(&message)) {
      *error = "the library cannot start: " + message + " (lexicon folder " + lexicon + ")";
    } else {
      // By default the library is asked for everything and Run applies maxClusters and maxDocs
      // itself. With listedOnly the library gets these limits too.
      const bool all = !options.listedOnly;
      if (own->SetLimits(all ? kReportAll : options.maxClusters, all ? kReportAll : options.maxDocs,
                         &message)) {
        session = std::move(own);
      } else {
        *error = message;
        // Called while still Inside, because `own` outlives this scope and its destructor would
        // otherwise call CLUS_Exit after the directory has been left.
        own->Stop();
      }
    }
  }
  if (!session) {
    Stop();
    return false;
  }
  started = true;
  return true;
}

// The session must end inside the working directory, and only then is the directory finished and
// the claim in gHolder dropped. Each part is tested or reset, so a second call finds nothing to
// do.
void Host::State::Stop() {
  if (session) {
    Inside inside(*this);
    session->Stop();
  }
  session.reset();
  if (workdir) {
    workdir->Finish();
  }
  workdir.reset();
  // Compared first because a collect-only host holds no claim and must not drop another host's.
  if (gHolder == this) gHolder = nullptr;
  started = false;
}

// Takes one document whose text is already GB. NextId only proposes the id and Append records it,
// so a refused document uses up neither an id nor an ordinal number.
bool Host::State::Admit(std::string gb, std::string id, std::string* why) {
  if (!Start(why)) return false;
  std::string own = table.NextId(id);
  // The one place where a text is prepared for the library and the
  // overview: the start of the text as given is kept for the views, a
  // Traditional text goes on in Simplified characters.
  std::string preview = DocumentTable::PreviewStart(gb, options.previewChars);
  const Script script = ScriptOf(gb);
  if (script == Script::kTraditional) {
    std::string simplified;
    std::string problem;
    if (TraditionalToSimplified(gb, &simplified, &problem)) {
      gb = std::move(simplified);
      ++traditional;
    } else if (!converterFailed) {
      // A failed conversion does not refuse the document: its text goes on as it came, and the
      // problem is told once per host.
      converterFailed = true;
      Notice(problem);
    }
  }
  if (options.collectOnly) {
    table.Append(std::move(own), std::move(preview), std::move(gb));
    return true;
  }
  const bool noChinese = script == Script::kNoChinese;
  Inside inside(*this);
  // The number equals the index this document gets in the table, so the third accepted document is
  // d0000000002 and the signatures in the result lead back to the table.
  const std::string ordinal = DocumentTable::OrdinalSignature(table.size());
  if (!session->Add(gb, ordinal, why)) {
    // The library's message names the document by the signature it got.
    for (size_t at = why->find(ordinal); at != std::string::npos;
         at = why->find(ordinal, at + own.size())) {
      // The search goes on behind the inserted id, so an id that itself contains the ordinal is
      // not replaced over and over.
      why->replace(at, ordinal.size(), own);
    }
    return false;
  }
  if (noChinese) ++withoutChinese;
  table.Append(std::move(own), std::move(preview),
               options.keepTexts ? std::move(gb) : std::string());
  return true;
}

Host::Host(Options options, NoticeFn onNotice) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
  state_->onNotice = std::move(onNotice);
}

Host::~Host() = default;

bool Host::AddText(const std::string& id, const std::string& text, Encoding encoding,
                   std::string* why) {
  kelvocluster::PreparedDocument prepared = kelvocluster::PrepareBytes(text, ToInput(encoding));
  if (prepared.state == kelvocluster::PreparedDocument::State::kRefused) {
    ++state_->refused;
    *why = prepared.reason;
    return false;
  }
  if (!state_->Admit(std::move(prepared.text), IdAsUtf8(id), why)) {
    ++state_->refused;
    return false;
  }
  return true;
}

// GB18030 is a superset of GBK, which extends GB2312, so one setting serves all three. Unlike in
// AddText, the id is converted from GB without first testing for UTF-8.
bool Host::AddGbText(const std::string& gbId, const std::string& gbText, std::string* why) {
  kelvocluster::PreparedDocument prepared =
      kelvocluster::PrepareBytes(gbText, kelvocluster::InputEncoding::kGb18030);
  if (prepared.state == kelvocluster::PreparedDocument::State::kRefused) {
    ++state_->refused;
    *why = prepared.reason;
    return false;
  }
  if (!state_->Admit(std::move(prepared.text), GbToUtf8(gbId), why)) {
    ++state_->refused;
    return false;
  }
  return true;
}

// Hands the files over in input order, whichever reader finishes first. Cancelling returns false
// but keeps the documents already added and leaves the session open.
bool Host::AddPaths(const std::vector<std::string>& paths, const ProgressFn& progress,
                    const std::atomic<bool>* cancel, std::string* error) {
  State& s = *state_;
  if (!s.Start(error)) return false;
  auto skip = [&s](const std::string& message) {
    ++s.refused;
    s.Notice(message);
  };
  const kelvocluster::CollectedInputs inputs =
      kelvocluster::CollectInputs(paths, s.options.recursive, s.userDir);
  for (const std::string& problem : inputs.problems) skip("skipped " + problem);
  kelvocluster::InputReader intake(&s, s.options.lines, ToInput(s.options.encoding),
                                   s.workdir->path(), skip);
  // One scope around the whole loop spares a directory change and a diversion of output for each
  // document; the scopes in Admit then only count.
  State::Inside inside(s);
  const std::vector<kelvocluster::InputFile>& files = inputs.files;
  const int readers =
      s.options.lines ? 0 : kelvocluster::ReadAhead::ThreadsFor(ThreadsFor(s.options.threads));
  auto advance = [&](size_t done) {
    if (progress) progress(Stage::kAdding, done, files.size());
  };
  advance(0);
  // Files are read and checked ahead on `readers` threads of their own
  // while this thread hands them to the library; no file after standard
  // input is read before standard input has ended, as when they were read
  // one after the other (a file may be written by the program that feeds
  // standard input).
  size_t i = 0;
  // Each turn handles standard input alone or one run of files up to it. For a, b, standard input,
  // c, the runs are a and b, then c, each with a ReadAhead of its own that counts from 0.
  while (i < files.size()) {
    if (Cancelled(cancel)) {
      *error = "cancelled";
      return false;
    }
    if (files[i].standardInput) {
      intake.Add(files[i], kelvocluster::PreparedDocument());
      advance(++i);
      continue;
    }
    const size_t first = i;
    size_t end = i;
    while (end < files.size() && !files[end].standardInput) ++end;
    kelvocluster::ReadAhead ahead(
        end - first, [&](size_t k) { return intake.Prepare(files[first + k]); }, readers,
        kAheadPerThread * static_cast<size_t>(readers), kAheadBytes);
    for (; i < end; ++i) {
      if (Cancelled(cancel)) {
        *error = "cancelled";
        return false;
      }
      intake.Add(files[i], ahead.Take(i - first));
      advance(i + 1);
    }
  }
  return true;
}

size_t Host::refused() const { return state_->refused; }

size_t Host::documentCount() const { return state_->table.size(); }

size_t Host::withoutChinese() const { return state_->withoutChinese; }

size_t Host::convertedFromTraditional() const { return state_->traditional; }

// Has the library write its result to a file, reads that back, ends the session and moves the
// table's contents into the typed result. Success and any failure after Start both leave the table
// empty and the library free for another host.
bool Host::Run(const ProgressFn& progress, const std::atomic<bool>* cancel, std::string* error) {
  State& s = *state_;
  auto tell = [&progress](Stage stage, size_t done, size_t total) {
    if (progress) progress(stage, done, total);
  };
  // Cleared first, so that after a failed run MakeTopics cannot work from an earlier result.
  s.haveResult = false;
  if (!s.Start(error)) return false;
  if (s.withoutChinese > 0) {
    s.Notice(std::to_string(s.withoutChinese) +
             (s.withoutChinese == 1 ? " document" : " documents") +
             " had nothing to cluster: no Chinese text");
  }
  auto stop = [&s](const std::string& why, std::string* out) {
    s.Stop();
    s.table.Clear();
    *out = why;
    return false;
  };
  if (Cancelled(cancel)) return stop("cancelled", error);
  tell(Stage::kClustering, 0, 0);
  const std::string resultPath = s.workdir->path() + "/" + kResultName;
  std::string message;
  std::string gb;
  {
    // An empty `message` after this block stands for success, hence the clear in the last branch.
    // The file is read here because Stop finishes the directory that holds it.
    State::Inside inside(s);
    if (!s.session->WriteResult(resultPath, &message)) {
      message = "no result: " + message;
    } else if (!kelvocluster::ReadFileBytes(resultPath, &gb, &message)) {
      message = "cannot read the result: " + message;
    } else {
      message.clear();
    }
  }
  if (!message.empty()) return stop(message, error);
  // From here on only the bytes in `gb` are needed, so the library and the directory are given up
  // before the parse.
  s.Stop();
  if (Cancelled(cancel)) return stop("cancelled", error);

  ReadResult read;
  const size_t count = s.table.size();
  if (!ReadResultFile(gb, count, &read, &message)) return stop(message, error);
  gb.clear();
  gb.shrink_to_fit();
  tell(Stage::kReading, 0, read.clusters.size());

  Result& r = s.result;
  r = Result();
  r.clusnum = std::min<long>(read.clusnum, s.options.maxClusters);
  r.documents.resize(count);
  {
    const std::vector<std::string> previews = s.options.previewChars > 0
                                                  ? AllToUtf8(s.table.previews())
                                                  : std::vector<std::string>(count);
    for (size_t d = 0; d < count; ++d) {
      r.documents[d].id = std::move(s.table.ids()[d]);
      r.documents[d].preview = previews[d];
    }
  }
  s.gbLabels.clear();
  std::vector<std::string> allWords;
  for (const ReadCluster& rc : read.clusters) {
    // The labels are converted in one go and come back as one flat list. This loop and the one
    // below must skip the same memberless clusters, or nextWord would point at another cluster's
    // words.
    if (!rc.members.empty()) allWords.insert(allWords.end(), rc.label.begin(), rc.label.end());
  }
  std::vector<std::string> utf8Words = AllToUtf8(allWords);
  allWords.clear();
  size_t nextWord = 0;
  std::vector<char> inListed(count, 0);
  const size_t maxDocs = static_cast<size_t>(std::max(s.options.maxDocs, 0));
  for (size_t c = 0; c < read.clusters.size(); ++c) {
    ReadCluster& rc = read.clusters[c];
    if (rc.members.empty()) continue;
    Cluster cluster;
    cluster.id = rc.id;
    for (size_t w = 0; w < rc.label.size(); ++w) {
      cluster.label.push_back(std::move(utf8Words[nextWord++]));
    }
    cluster.members = std::move(rc.members);
    // The member list stays whole; `listed` only tells how many fall within the limit: 8 members
    // with maxDocs 5 give 5.
    cluster.listed = std::min(cluster.members.size(), maxDocs);
    // The limit applies to the id, not to the position in the list: with maxClusters 10, id 9 is
    // listed and id 10 is not. The members beyond maxDocs are marked too.
    if (rc.id < s.options.maxClusters) {
      ++r.listedClusters;
      for (size_t m : cluster.members) inListed[m] = 1;
    }
    r.clusters.push_back(std::move(cluster));
    s.gbLabels.push_back(std::move(rc.label));
    if ((c + 1) % 1024 == 0) tell(Stage::kReading, c + 1, read.clusters.size());
  }
  // A document whose clusters all lie beyond maxClusters therefore counts as unclustered as well.
  for (size_t d = 0; d < count; ++d) {
    if (!inListed[d]) r.unclustered.push_back(d);
  }
  s.texts.clear();
  if (s.options.keepTexts) {
    std::vector<std::string>& texts = s.table.texts();
    // Append adds no entry for an empty text, so the list can be short at its end; filling it up
    // keeps text d with document d.
    texts.resize(count);
    s.texts.reserve(count);
    for (std::string& t : texts) s.texts.push_back({std::string(), std::move(t)});
  }
  s.table.Clear();
  s.haveResult = true;
  tell(Stage::kDone, 0, 0);
  return true;
}

const Result& Host::result() const { return state_->result; }

// Can be called again with other options for the same run, as the result, labels and texts are
// only read. A failed Build leaves `topics` and the earlier model as they were, since both are
// replaced only after it succeeds.
bool Host::MakeTopics(const TopicOptions& options, Topics* topics, std::string* error) const {
  const State& s = *state_;
  if (!s.haveResult) {
    *error = "no result to make topics of";
    return false;
  }
  if (!s.options.keepTexts) {
    *error = "the run kept no texts (ask for topics before adding documents)";
    return false;
  }
  if (!s.OpenOverview(error)) return false;
  const Result& r = s.result;
  std::vector<kelvo_overview::PhraseCluster> clusters(r.clusters.size());
  // Topics name clusters by id, the output by index in result.clusters. The two differ once a
  // memberless cluster was skipped: ids 0 and 2 then sit at indexes 0 and 1.
  std::unordered_map<long, size_t> indexOf;
  for (size_t c = 0; c < r.clusters.size(); ++c) {
    clusters[c].id = r.clusters[c].id;
    clusters[c].label = s.gbLabels[c];
    clusters[c].members = r.clusters[c].members;
    indexOf.emplace(r.clusters[c].id, c);
  }
  kelvo_overview::Options o;
  o.topics = options.topics;
  o.minTopicSize = options.minTopicSize;
  HandDownThreads(s.options.threads);
  kelvo_overview::Result built;
  std::unique_ptr<kelvo_overview::TopicModel> model;
  if (!s.overview->Build(s.texts, clusters, o, &built, &model, error)) return false;
  s.model = std::move(model);
  clusters.clear();
  topics->topics.clear();
  topics->other = std::move(built.other);
  for (kelvo_overview::Topic& t : built.topics) {
    Topic topic;
    topic.label = AllToUtf8(t.label);
    topic.score = t.score;
    topic.documents.reserve(t.documents.size());
    for (const kelvo_overview::TopicDocument& d : t.documents) {
      topic.documents.push_back({d.document, d.score});
    }
    for (long id : t.clusters) {
      const auto found = indexOf.find(id);
      if (found != indexOf.end()) topic.clusters.push_back(found->second);
    }
    topics->topics.push_back(std::move(topic));
  }
  return true;
}

// Saves the model of the latest successful MakeTopics; a model that Assign loads is not kept for
// this.
bool Host::SaveModel(const std::string& path, std::string* error) const {
  if (!state_->model) {
    *error = "no topics to save a model of";
    return false;
  }
  return state_->model->Save(path, error);
}

// Places the collected documents in the topics of a saved model, without clustering them. The
// result then holds ids and previews but no clusters. An error leaves the documents in the table;
// success empties it and ends the session.
bool Host::Assign(const std::string& modelPath, Topics* topics, std::string* error) {
  State& s = *state_;
  if (!s.Start(error)) return false;
  if (!s.OpenOverview(error)) return false;
  std::unique_ptr<kelvo_overview::TopicModel> model = s.overview->LoadModel(modelPath, error);
  if (!model) return false;
  const size_t count = s.table.size();
  std::vector<std::string>& texts = s.table.texts();
  texts.resize(count);
  std::vector<kelvo_overview::Placement> placements;
  HandDownThreads(s.options.threads);
  if (!model->Assign(texts, &placements, error)) return false;
  Result& r = s.result;
  r = Result();
  const std::vector<std::string> previews = AllToUtf8(s.table.previews());
  r.documents.resize(count);
  for (size_t d = 0; d < count; ++d) {
    r.documents[d].id = std::move(s.table.ids()[d]);
    r.documents[d].preview = previews[d];
  }
  // One entry per topic of the model, even for those that get no document, so that p.topic can
  // serve as the index.
  topics->topics.assign(model->topicCount(), Topic());
  topics->other.clear();
  for (size_t t = 0; t < model->topicCount(); ++t) {
    topics->topics[t].label = AllToUtf8(model->label(t));
  }
  for (size_t d = 0; d < count && d < placements.size(); ++d) {
    const kelvo_overview::Placement& p = placements[d];
    // The sign is tested before the cast, which would turn a negative topic into a huge index;
    // either kind of misfit lands in `other`.
    if (p.topic < 0 || static_cast<size_t>(p.topic) >= topics->topics.size()) {
      topics->other.push_back(d);
    } else {
      topics->topics[static_cast<size_t>(p.topic)].documents.push_back({d, p.score});
    }
  }
  s.table.Clear();
  s.Stop();
  s.haveResult = true;
  return true;
}

// Runs the same search as Start without opening anything. When the current directory cannot be
// told, "/" takes its place.
std::string FindLexicon(const std::string& requested) {
  char buffer[PATH_MAX];
  const std::string here = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
  return kelvocluster::LocateLexicon(requested, here);
}

int DefaultThreads() { return ThreadsFor(0); }

}  // namespace kelvo_host
