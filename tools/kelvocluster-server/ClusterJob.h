// Runs one request inside a worker process as the command-line tool runs
// its inputs: a ClusterSession of its own from CLUS_Init to CLUS_Exit (so
// every request starts from the library's first state), the full report
// read back with the tool's parser, cut to the asked limits and answered
// with the tool's JSON format. The server and `kelvocluster --format json`
// give the same document for the same documents.
#ifndef KELVOCLUSTER_SERVER_CLUSTERJOB_H_
#define KELVOCLUSTER_SERVER_CLUSTERJOB_H_

#include <string>

#include "WireFormat.h"

namespace kelvocluster_server {

class ClusterJob {
 public:
  // `resultPath` is where the library writes its result file (inside the
  // private working directory, the current directory).
  explicit ClusterJob(std::string resultPath) : resultPath_(std::move(resultPath)) {}

  // The answer to `work`: 200 with the result, or an error status and body.
  ClusterReply Run(const ClusterWork& work);

 private:
  ClusterReply Cluster(const ClusterWork& work);

  std::string resultPath_;  // the library's result file
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_CLUSTERJOB_H_
