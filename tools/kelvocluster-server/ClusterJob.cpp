#include "ClusterJob.h"

#include <unistd.h>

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

}  // namespace

ClusterReply ClusterJob::Run(const ClusterWork& work) {
  ClusterReply reply = Cluster(work);
  unlink(resultPath_.c_str());
  return reply;
}

ClusterReply ClusterJob::Cluster(const ClusterWork& work) {
  if (work.overviewTopics >= 0) {
    return Error(501, "options.overview: this server has no overview component");
  }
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
  return ClusterReply{200, kelvocluster::FormatJson(run)};
}

}  // namespace kelvocluster_server
