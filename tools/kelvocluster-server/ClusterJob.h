// Runs one request inside a worker process as the command-line tool runs
// its inputs: a ClusterSession of its own from CLUS_Init to CLUS_Exit (so
// every request starts from the library's first state), the full report
// read back with the tool's parser, cut to the asked limits and answered
// with the tool's JSON format. The server and `kelvocluster --format json`
// give the same document for the same documents. The body is read on a
// second thread while the library takes the documents already read. When
// the request asks for it, the overview component groups the documents into
// topics, which the tool's AddOverviewToJson adds as the "overview" object,
// as `kelvocluster --overview` does.
#ifndef KELVOCLUSTER_SERVER_CLUSTERJOB_H_
#define KELVOCLUSTER_SERVER_CLUSTERJOB_H_

#include <string>
#include <vector>

#include "ClusterRequest.h"
#include "KelvoOverview.h"
#include "RunResult.h"
#include "WireFormat.h"

namespace kelvocluster_server {

class ClusterJob {
 public:
  // `resultPath` is where the library writes its result file (inside the
  // private working directory, the current directory); `overview` is the
  // worker's overview, opened once, and outlives the job.
  ClusterJob(std::string resultPath, const kelvo_overview::Overview* overview)
      : resultPath_(std::move(resultPath)), overview_(overview) {}

  // The answer to `work`: 200 with the result, or an error status and body.
  ClusterReply Run(const ClusterWork& work);

 private:
  ClusterReply Cluster(const ClusterWork& work);

  // The topics of `run` of `documents` (as the library took them); false,
  // with the reason in `*error`, when they cannot be built.
  bool BuildOverview(const RequestOptions& options, std::vector<RequestDocument> documents,
                     const kelvocluster::RunResult& run, kelvo_overview::Result* result,
                     std::string* error) const;

  std::string resultPath_;                    // the library's result file
  const kelvo_overview::Overview* overview_;  // the worker's overview
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_CLUSTERJOB_H_
