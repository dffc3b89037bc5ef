#include "ClusterJob.h"

#include <unistd.h>

#include <thread>
#include <unordered_map>

#include "ErrorBody.h"
#include "FileBytes.h"
#include "ClusterSession.h"
#include "DocumentQueue.h"
#include "ResultDocument.h"
#include "ResultFormats.h"
#include "RunOverview.h"
#include "RunResult.h"
#include "TextEncoding.h"

namespace kelvocluster_server {

namespace {

// Documents read ahead of the library, at most: enough that the reader is
// never held back by a slow stretch of the library's intake.
constexpr size_t kQueuedDocuments = 4096;

ClusterReply Error(int status, const std::string& message) {
  return ClusterReply{static_cast<uint32_t>(status), 0, ErrorBody(status, message)};
}

}  // namespace

ClusterReply ClusterJob::Run(const ClusterWork& work) {
  ClusterReply reply = Cluster(work);
  unlink(resultPath_.c_str());
  return reply;
}

ClusterReply ClusterJob::Cluster(const ClusterWork& work) {
  std::string message;
  kelvocluster::ClusterSession session;
  if (!session.Start(&message)) return Error(500, "the library cannot start: " + message);
  if (!session.SetLimits(kelvocluster::kReportAll, kelvocluster::kReportAll, &message)) {
    return Error(500, message);
  }

  // The body is read on its own thread; this one adds what it has read.
  DocumentQueue queue(kQueuedDocuments);
  RequestOptions options;
  RequestStatus status;
  bool stopped = false;
  std::thread reader([&] {
    status = ReadClusterRequest(
        work.body, work.limits, &options,
        [&queue](RequestDocument&& document) { return queue.Push(std::move(document)); }, &stopped);
    queue.Close();
  });
  std::vector<RequestDocument> taken;
  std::vector<kelvocluster::RunDocument> documents;
  std::string refused;
  RequestDocument document;
  while (queue.Pop(&document)) {
    if (!session.Add(document.text, document.signature, &message)) {
      refused = "documents[" + std::to_string(taken.size()) + "] (id \"" +
                kelvocluster::GbToUtf8(document.signature) +
                "\") was refused by the library: " + message;
      queue.Cancel();
      break;
    }
    documents.push_back(
        kelvocluster::RunDocument{kelvocluster::GbToUtf8(session.signatures().back()), ""});
    taken.push_back(std::move(document));
  }
  reader.join();
  if (!status.ok()) return Error(status.status(), status.error());
  if (!refused.empty()) return Error(422, refused);
  const uint64_t count = taken.size();

  if (!session.WriteResult(resultPath_, &message)) return Error(500, "no result: " + message);
  session.Stop();
  std::string gb;
  if (!kelvocluster::ReadFileBytes(resultPath_, &gb, &message)) {
    return Error(500, "cannot read the result: " + message);
  }
  kelvocluster::ResultDocument all;
  if (!kelvocluster::ParseResultXml(kelvocluster::ResultXmlToUtf8(gb), &all, &message)) {
    return Error(500, "the result file does not parse: " + message);
  }
  const kelvocluster::RunResult run =
      kelvocluster::MakeRunResult(all, std::move(documents), options.maxClusters, options.maxDocs);
  std::string json = kelvocluster::FormatJson(run);
  if (options.overviewTopics >= 0) {
    kelvo_overview::Result overview;
    if (!BuildOverview(options, std::move(taken), run, &overview, &message)) {
      return Error(500, "the overview cannot be built: " + message);
    }
    if (!kelvocluster::AddOverviewToJson(run, overview, &json, &message)) {
      return Error(500, "the overview cannot be added: " + message);
    }
  }
  return ClusterReply{200, count, std::move(json)};
}

bool ClusterJob::BuildOverview(const RequestOptions& options, std::vector<RequestDocument> taken,
                               const kelvocluster::RunResult& run, kelvo_overview::Result* result,
                               std::string* error) const {
  // The documents as the library took them, in input order, and every
  // cluster with all its members by index, as the tool hands them over
  // (BuildRunOverview), to the overview this worker opened once.
  std::vector<kelvo_overview::Document> documents(taken.size());
  std::unordered_map<std::string, size_t> indexOf;
  for (size_t i = 0; i < run.documents.size() && i < documents.size(); ++i) {
    documents[i].signature = std::move(taken[i].signature);
    documents[i].text = std::move(taken[i].text);
    indexOf.emplace(run.documents[i].signature, i);
  }
  std::vector<kelvo_overview::PhraseCluster> clusters;
  clusters.reserve(run.clusters.size());
  for (const kelvocluster::RunCluster& cluster : run.clusters) {
    kelvo_overview::PhraseCluster entry;
    entry.id = cluster.id;
    for (const std::string& word : cluster.labelWords) {
      entry.label.push_back(kelvocluster::Utf8ToGb(word));
    }
    for (const std::string& signature : cluster.documents) {
      const auto found = indexOf.find(signature);
      if (found != indexOf.end()) entry.members.push_back(found->second);
    }
    clusters.push_back(std::move(entry));
  }
  kelvo_overview::Options wanted;
  wanted.topics = options.overviewTopics;
  wanted.minTopicSize = options.minTopicSize;
  return overview_->Build(documents, clusters, wanted, result, error);
}

}  // namespace kelvocluster_server
