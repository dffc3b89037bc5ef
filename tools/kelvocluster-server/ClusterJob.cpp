/*
 * Answers one clustering request at a time on a session that is kept between requests. Run wraps
 * Cluster, turns lack of memory into a reply and puts the shared state back. In Cluster a reader
 * thread parses the arriving body into a bounded queue while the calling thread feeds the session.
 * After the join come the request's own lexicon, if it has one, the result file, the optional
 * overview and the JSON. The per-document vectors all share one index, the order in which
 * documents were added.
 */
#include "ClusterJob.h"

#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "AnswerInRequestTerms.h"
#include "ErrorBody.h"
#include "FileBytes.h"
#include "ClusterSession.h"
#include "DocumentQueue.h"
#include "ResultDocument.h"
#include "RunOverview.h"
#include "RunResult.h"
#include "TextEncoding.h"
#include "DocumentTable.h"
#include "Views.h"

namespace kelvocluster_server {

namespace {

// Documents read ahead of the library, at most: enough that the reader is
// never held back by a slow stretch of the library's intake.
constexpr size_t kQueuedDocuments = 4096;

// The run and its overview as the host's typed result, so that the answer
// is the host's JSON view, the same document as kelvocluster --format json.
std::string HostJson(const kelvocluster::RunResult& run, const std::vector<std::string>& texts,
                     const kelvo_overview::Result* overview) {
  kelvo_host::Result result;
  std::unordered_map<std::string, size_t> index;
  std::string previews;
  for (size_t d = 0; d < run.documents.size(); ++d) {
    index.emplace(run.documents[d].signature, d);
    // The previews are joined by line breaks, converted in a single call and split again below. A
    // preview must therefore hold no line break of its own, or all later ones would go to the
    // wrong document.
    previews += kelvo_host::DocumentTable::PreviewStart(texts[d], 30) + "\n";
  }
  previews = kelvocluster::GbToUtf8(previews);
  size_t at = 0;
  for (const kelvocluster::RunDocument& d : run.documents) {
    const size_t end = previews.find('\n', at);
    result.documents.push_back({d.signature, previews.substr(at, end - at)});
    at = end + 1;
  }
  result.clusnum = run.clusnum;
  result.listedClusters = run.listedClusters;
  result.unclustered = run.unclustered;
  std::unordered_map<long, size_t> clusterIndex;
  for (const kelvocluster::RunCluster& c : run.clusters) {
    kelvo_host::Cluster cluster;
    cluster.id = c.id;
    cluster.label = c.labelWords;
    for (const std::string& signature : c.documents) cluster.members.push_back(index.at(signature));
    cluster.listed = c.listed;
    // Topics name clusters by id, but the host's topics refer to them by position in
    // result.clusters. The position is noted before the push, so it is the one the cluster is
    // about to take.
    clusterIndex.emplace(c.id, result.clusters.size());
    result.clusters.push_back(std::move(cluster));
  }
  if (overview == nullptr) return kelvo_host::JsonView(result, nullptr);
  kelvo_host::Topics topics;
  topics.other = overview->other;
  for (const kelvo_overview::Topic& t : overview->topics) {
    kelvo_host::Topic topic;
    for (const std::string& word : t.label) topic.label.push_back(kelvocluster::GbToUtf8(word));
    topic.score = t.score;
    for (const kelvo_overview::TopicDocument& d : t.documents) {
      topic.documents.push_back({d.document, d.score});
    }
    for (long id : t.clusters) {
      const auto found = clusterIndex.find(id);
      // A cluster id that the run does not list has no position and is passed over.
      if (found != clusterIndex.end()) topic.clusters.push_back(found->second);
    }
    topics.topics.push_back(std::move(topic));
  }
  return kelvo_host::JsonView(result, &topics);
}

// Adds "leftOutWords": the own words and stop words the request's lexicon
// could not hold, with why, as the answer's last field.
void AddLeftOutWords(const std::vector<std::string>& leftOut, std::string* json) {
  // Inserts before the last brace, so a line break after it stays at the end: {"a":1} becomes
  // {"a":1,"leftOutWords":["x"]}. The comma needs at least one field before it, and dump throws on
  // words that are not UTF-8.
  const size_t end = json->rfind('}');
  if (end == std::string::npos) return;
  json->insert(end, ",\"leftOutWords\":" + nlohmann::json(leftOut).dump());
}

ClusterReply Error(int status, const std::string& message) {
  return ClusterReply{static_cast<uint32_t>(status), 0, ErrorBody(status, message)};
}

}  // namespace

ClusterReply OutOfMemory() {
  return Error(503,
               "the worker ran out of memory clustering this request (its memory or "
               "address-space limit); try fewer or shorter documents");
}

ClusterReply ClusterJob::Run(const RequestLimits& limits, const ArrivingBody& body) {
  ClusterReply reply;
  outOfMemory_ = false;
  try {
    reply = Cluster(limits, body);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    reply = OutOfMemory();
  } catch (const std::system_error&) {
    // No thread to be had for the reader: memory again, in address space.
    outOfMemory_ = true;
    reply = OutOfMemory();
  }
  // The cleanup follows every reply, good or bad: the session drops its documents, the lexicon
  // goes back to the shared one and the result file is deleted. A lexicon that cannot be restored
  // turns even a good answer into a 500.
  session_->Clear();
  std::string error;
  if (!lexicon_.Restore(&error)) reply = Error(500, error);
  unlink(resultPath_.c_str());
  return reply;
}

ClusterReply ClusterJob::Cluster(const RequestLimits& limits, const ArrivingBody& body) {
  std::string message;
  // The session reports everything, since the request's own limits may come after its documents.
  // MakeRunResult applies them later.
  if (!session_->SetLimits(kelvocluster::kReportAll, kelvocluster::kReportAll, &message)) {
    return Error(500, message);
  }

  // The body is read on its own thread as it arrives; this one adds what it
  // has read.
  DocumentQueue queue(kQueuedDocuments);
  // The reader writes `options` and `status` without a lock, so this thread may read them only
  // after the join.
  RequestOptions options;
  RequestStatus status;
  bool stopped = false;
  // An exception that left the thread's function would end the process, so lack of memory becomes
  // a flag and a status. Close comes after either outcome, as the loop below waits on the queue
  // until it is closed.
  std::thread reader([&] {
    try {
      status = ReadClusterRequest(
          body, limits, &options,
          [&queue](RequestDocument&& document) { return queue.Push(std::move(document)); },
          &stopped);
    } catch (const std::bad_alloc&) {
      outOfMemory_ = true;
      status = RequestStatus(503, "out of memory");
    }
    queue.Close();
  });
  // Out of memory here, the reader is stopped and waited for before the
  // error leaves.
  struct JoinReader {
    std::thread& thread;
    DocumentQueue& queue;
    ~JoinReader() {
      if (thread.joinable()) {
        queue.Cancel();
        thread.join();
      }
    }
  } joinReader{reader, queue};
  std::vector<std::string> texts;
  std::vector<std::string> signatures;  // GB, as the request gave them
  std::vector<kelvocluster::RunDocument> documents;
  std::vector<DocumentTerms> terms;
  std::string refused;
  RequestDocument document;
  while (queue.Pop(&document)) {
    if (!session_->Add(document.text, document.signature, &message)) {
      // Texts are stored only after the session took them, so their number is the index of the
      // refused document.
      refused = "documents[" + std::to_string(texts.size()) + "] (id \"" +
                kelvocluster::GbToUtf8(document.signature) +
                "\") was refused by the library: " + message;
      queue.Cancel();
      break;
    }
    // Takes the name the session holds, which may differ from the one passed in. `terms` copies
    // the same name, so the answer's names can be matched to the request's ids.
    documents.push_back(
        kelvocluster::RunDocument{kelvocluster::GbToUtf8(session_->signatures().back()), ""});
    terms.push_back(DocumentTerms{documents.back().signature, std::move(document.idJson),
                                  document.hasTitle, std::move(document.title)});
    texts.push_back(std::move(document.text));
    signatures.push_back(std::move(document.signature));
  }
  // Must come before the flag, the status and the options are read.
  reader.join();
  if (outOfMemory_) return OutOfMemory();
  if (!status.ok()) return Error(status.status(), status.error());
  if (!refused.empty()) return Error(422, refused);
  const uint64_t count = texts.size();

  // Own words or stop words come with the options, which may follow the
  // documents: the documents are given again to a session on the request's
  // own lexicon.
  const bool ownLexicon = !options.userWords.empty() || !options.stopWords.empty();
  std::vector<std::string> leftOut;
  std::unique_ptr<kelvo_overview::Overview> ownOverview;
  // Points to the shared overview unless the request has its own lexicon. `ownOverview` then owns
  // the one opened on that lexicon and keeps it alive until the function returns.
  const kelvo_overview::Overview* grouper = overview_;
  if (ownLexicon) {
    std::string dir;
    if (!lexicon_.Use(options.userWords, options.stopWords, &dir, &leftOut, &message)) {
      return Error(500, "the request's lexicon cannot be made: " + message);
    }
    if (!session_->SetLimits(kelvocluster::kReportAll, kelvocluster::kReportAll, &message)) {
      return Error(500, message);
    }
    for (size_t d = 0; d < texts.size(); ++d) {
      // Uses the signatures as the request gave them. The names already in `documents` and `terms`
      // come from the first pass, so this pass must keep the same order and input.
      if (!session_->Add(texts[d], signatures[d], &message)) {
        return Error(422, "documents[" + std::to_string(d) + "] (id \"" +
                              kelvocluster::GbToUtf8(signatures[d]) +
                              "\") was refused by the library: " + message);
      }
    }
    if (options.overviewTopics >= 0) {
      ownOverview = kelvo_overview::Overview::Open(dir, &message);
      if (!ownOverview) return Error(500, "the overview cannot start: " + message);
      grouper = ownOverview.get();
    }
  }

  if (!session_->WriteResult(resultPath_, &message)) return Error(500, "no result: " + message);
  std::string gb;
  if (!kelvocluster::ReadFileBytes(resultPath_, &gb, &message)) {
    return Error(500, "cannot read the result: " + message);
  }
  kelvocluster::ResultDocument all;
  if (!kelvocluster::ParseResultXml(kelvocluster::ResultXmlToUtf8(gb), &all, &message)) {
    return Error(500, "the result file does not parse: " + message);
  }
  // `documents` is moved away here; `terms` has its own copies of the names.
  const kelvocluster::RunResult run =
      kelvocluster::MakeRunResult(all, std::move(documents), options.maxClusters, options.maxDocs);
  std::string json;
  if (options.overviewTopics < 0) {
    json = HostJson(run, texts, nullptr);
  } else {
    kelvo_overview::Result overview;
    if (!kelvocluster::BuildRunOverview(*grouper, run, texts, options.overviewTopics,
                                        options.minTopicSize, &overview, &message)) {
      return Error(500, "the overview cannot be built: " + message);
    }
    json = HostJson(run, texts, &overview);
  }
  if (NeedsRequestTerms(terms, options) && !PutInRequestTerms(terms, options, &json, &message)) {
    return Error(500, "the answer cannot be put in the request's terms: " + message);
  }
  // Comes after the rewriting, which can add fields at the end of the answer; this one is to be
  // the last.
  if (ownLexicon) AddLeftOutWords(leftOut, &json);
  return ClusterReply{200, count, std::move(json)};
}

}  // namespace kelvocluster_server
