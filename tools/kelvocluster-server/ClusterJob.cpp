#include "ClusterJob.h"

#include <unistd.h>

#include "ErrorBody.h"
#include "FileBytes.h"
#include "KelvoCluster.h"
#include "ResultDocument.h"
#include "ResultFormats.h"
#include "TextEncoding.h"

namespace kelvocluster_server {

namespace {

ClusterReply Error(int status, const std::string& message) {
  return ClusterReply{static_cast<uint32_t>(status), ErrorBody(status, message)};
}

}  // namespace

ClusterReply ClusterJob::Run(const ClusterWork& work) {
  ClusterReply reply = Cluster(work);
  CLUS_CleanData();
  unlink(resultPath_.c_str());
  return reply;
}

ClusterReply ClusterJob::Cluster(const ClusterWork& work) {
  std::string message;
  if (!session_->SetLimits(work.maxClusters, work.maxDocs, &message)) return Error(400, message);
  if (work.overviewTopics >= 0) {
    return Error(501, "options.overview: this server has no overview component");
  }
  for (size_t i = 0; i < work.documents.size(); ++i) {
    const WorkDocument& document = work.documents[i];
    if (!session_->Add(document.text, document.signature, &message)) {
      return Error(422, "documents[" + std::to_string(i) + "] (id \"" +
                            kelvocluster::GbToUtf8(document.signature) +
                            "\") was refused by the library: " + message);
    }
  }
  if (!session_->WriteResult(resultPath_, &message)) return Error(500, "no result: " + message);
  std::string gb;
  if (!kelvocluster::ReadFileBytes(resultPath_, &gb, &message)) {
    return Error(500, "cannot read the result: " + message);
  }
  kelvocluster::ResultDocument result;
  if (!kelvocluster::ParseResultXml(kelvocluster::ResultXmlToUtf8(gb), &result, &message)) {
    return Error(500, "the result file does not parse: " + message);
  }
  return ClusterReply{200, kelvocluster::FormatJson(result)};
}

}  // namespace kelvocluster_server
