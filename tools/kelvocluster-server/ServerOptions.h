// What the server's command line sets, with its defaults.
#ifndef KELVOCLUSTER_SERVER_SERVEROPTIONS_H_
#define KELVOCLUSTER_SERVER_SERVEROPTIONS_H_

#include <cstddef>
#include <string>

#include "ClusterRequest.h"
#include "HttpServer.h"

namespace kelvocluster_server {

// Exit statuses.
constexpr int kExitOk = 0;         // stopped by SIGTERM or SIGINT after draining
constexpr int kExitUsage = 2;      // bad command line
constexpr int kExitCannotRun = 3;  // cannot listen, or the workers cannot start

struct ServerOptions {
  // --host, --port (0 picks a free one), --max-body-bytes, --max-header-bytes,
  // --max-headers, --max-connections and the client deadlines.
  HttpServerOptions http;
  int workers = 0;             // --workers: worker processes; 0 for one per core
  size_t queue = 64;           // --queue: requests that may wait for a worker
  double timeoutSeconds = 60;  // --timeout: the longest a worker works on one request
  RequestLimits limits;        // --max-documents, --max-document-bytes
  std::string corsOrigin;      // --cors-origin: the one origin pages may call from
  std::string lexicon;         // --lexicon; empty for the default
  int workerFd = -1;           // --worker-fd: run as a worker on this socket
};

// The library's limit on a text's bytes, the most --max-document-bytes allows.
constexpr size_t kLibraryTextLimit = 720000;

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_SERVEROPTIONS_H_
