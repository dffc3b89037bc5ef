#include "ClusterJob.h"

#include <unistd.h>

#include <unordered_map>

#include "ErrorBody.h"
#include "FileBytes.h"
#include "ClusterSession.h"
#include "ResultDocument.h"
#include "ResultFormats.h"
#include "RunResult.h"
#include "TextEncoding.h"

namespace kelvocluster_server {

namespace {

ClusterReply Error(int status, const std::string& message) {
  return ClusterReply{static_cast<uint32_t>(status), ErrorBody(status, message)};
}

// Adds `"overview": overview` as the last member of the JSON object `json`
// that FormatJson wrote (two-space indent, ending "}\n").
void AddOverview(const std::string& overview, std::string* json) {
  const size_t close = json->rfind('}');
  if (close == std::string::npos || close == 0) return;
  json->erase(json->find_last_not_of(" \n", close - 1) + 1);
  *json += ",\n  \"overview\": " + overview + "\n}\n";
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
  std::vector<kelvocluster::RunDocument> documents;
  documents.reserve(work.documents.size());
  for (size_t i = 0; i < work.documents.size(); ++i) {
    const WorkDocument& document = work.documents[i];
    if (!session.Add(document.text, document.signature, &message)) {
      return Error(422, "documents[" + std::to_string(i) + "] (id \"" +
                            kelvocluster::GbToUtf8(document.signature) +
                            "\") was refused by the library: " + message);
    }
    documents.push_back(
        kelvocluster::RunDocument{kelvocluster::GbToUtf8(session.signatures().back()), ""});
  }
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
      kelvocluster::MakeRunResult(all, std::move(documents), work.maxClusters, work.maxDocs);
  std::string json = kelvocluster::FormatJson(run);
  if (work.overviewTopics >= 0) {
    std::string overview;
    if (!BuildOverview(work, run, &overview, &message)) {
      return Error(500, "the overview cannot be built: " + message);
    }
    AddOverview(overview, &json);
  }
  return ClusterReply{200, std::move(json)};
}

bool ClusterJob::BuildOverview(const ClusterWork& work, const kelvocluster::RunResult& run,
                               std::string* json, std::string* error) const {
  // The documents as the library took them, in input order (every one was
  // taken, or the request was refused), and every cluster with all its
  // members by index.
  std::vector<kelvo_overview::Document> documents(work.documents.size());
  std::vector<std::string> signatures(run.documents.size());
  std::unordered_map<std::string, size_t> indexOf;
  for (size_t i = 0; i < run.documents.size() && i < documents.size(); ++i) {
    documents[i].signature = work.documents[i].signature;
    documents[i].text = work.documents[i].text;
    signatures[i] = run.documents[i].signature;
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
  kelvo_overview::Options options;
  options.topics = work.overviewTopics;
  options.minTopicSize = work.minTopicSize;
  kelvo_overview::Result result;
  if (!overview_->Build(documents, clusters, options, &result, error)) return false;
  *json = kelvo_overview::FormatOverviewJson(result, &signatures);
  return true;
}

}  // namespace kelvocluster_server
