// Runs one request inside a worker process as the command-line tool runs
// its inputs, in the worker's library session, which is cleared after each
// request (so every request starts from the library's first state): the
// full report read back with the tool's parser, cut to the asked limits and
// answered with the tool's JSON format. The server and `kelvocluster
// --format json` give the same document for the same documents. The body
// is read on a second thread while it arrives, and the library takes the
// documents already read. When the request asks for it, the tool's
// BuildRunOverview groups the documents into topics, and the host's JSON
// view writes the result with them, as `kelvocluster --overview` does.
#ifndef KELVOCLUSTER_SERVER_CLUSTERJOB_H_
#define KELVOCLUSTER_SERVER_CLUSTERJOB_H_

#include <atomic>
#include <string>

#include "ClusterRequest.h"
#include "ClusterSession.h"
#include "KelvoOverview.h"
#include "RequestLexicon.h"
#include "RunResult.h"
#include "WireFormat.h"

namespace kelvocluster_server {

class ClusterJob {
 public:
  // `workdir` is the private working directory (the current directory),
  // where the library writes its result file; `lexiconDir` the lexicon its
  // links name; `session` is the worker's started library session and
  // `overview` its overview, opened once; both outlive the job. A request
  // with own words or stop words runs on a lexicon of its own
  // (RequestLexicon), and its answer names the words left out.
  ClusterJob(const std::string& workdir, const std::string& lexiconDir,
             kelvocluster::ClusterSession* session, const kelvo_overview::Overview* overview)
      : resultPath_(workdir + "/result.xml"),
        session_(session),
        overview_(overview),
        lexicon_(workdir, lexiconDir, session) {}

  // The answer to the request `body` read with `limits`: 200 with the
  // result, or an error status and body (503 when memory ran out).
  ClusterReply Run(const RequestLimits& limits, const ArrivingBody& body);

  // Whether the worker's library session could not be started again after
  // a request on a lexicon of its own: the worker must end.
  bool broken() const { return lexicon_.broken(); }

 private:
  ClusterReply Cluster(const RequestLimits& limits, const ArrivingBody& body);

  std::string resultPath_;                    // the library's result file
  kelvocluster::ClusterSession* session_;     // the worker's library session
  const kelvo_overview::Overview* overview_;  // the worker's overview
  std::atomic<bool> outOfMemory_{false};      // whether memory ran out in this request
  RequestLexicon lexicon_;                    // a request's own lexicon, when it asks for one
};

// The answer to a request the worker had no memory for.
ClusterReply OutOfMemory();

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_CLUSTERJOB_H_
