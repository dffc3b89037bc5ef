// Runs one request inside a worker process: the documents go through the
// command-line tool's ClusterSession, the library's result file is read
// back with the tool's parser and answered with the tool's JSON format, so
// the server and `kelvocluster --format json` give the same document. The
// library is left empty afterwards for the next request.
#ifndef KELVOCLUSTER_SERVER_CLUSTERJOB_H_
#define KELVOCLUSTER_SERVER_CLUSTERJOB_H_

#include <string>

#include "ClusterSession.h"
#include "WireFormat.h"

namespace kelvocluster_server {

class ClusterJob {
 public:
  // `session` is started and outlives the job; `resultPath` is where the
  // library writes its result file (inside the private working directory).
  ClusterJob(kelvocluster::ClusterSession* session, std::string resultPath)
      : session_(session), resultPath_(std::move(resultPath)) {}

  // The answer to `work`: 200 with the result, or an error status and body.
  ClusterReply Run(const ClusterWork& work);

 private:
  ClusterReply Cluster(const ClusterWork& work);

  kelvocluster::ClusterSession* session_;  // the worker's library session
  std::string resultPath_;                 // the library's result file
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_CLUSTERJOB_H_
