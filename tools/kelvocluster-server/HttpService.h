// The server's routes on its HTTP transport (HttpServer): the JSON API,
// the page, health and metrics, CORS for one configured origin, one log
// line per request on standard error (control bytes escaped, the client's
// address first) and the metrics. Clustering requests arrive whole and are
// handed to the worker pool; their answer is sent when a worker gives it.
#ifndef KELVOCLUSTER_SERVER_HTTPSERVICE_H_
#define KELVOCLUSTER_SERVER_HTTPSERVICE_H_

#include <memory>
#include <mutex>
#include <string>

#include "HttpServer.h"
#include "ServerMetrics.h"
#include "ServerOptions.h"

namespace kelvocluster_server {

class WorkerPool;

class HttpService : public HttpHandler {
 public:
  // `pool` is started and outlives the service.
  HttpService(const ServerOptions& options, WorkerPool* pool);
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // Binds the listening socket. False, with the reason in `*error`, when
  // the address cannot be had. `boundPort` then tells the port.
  bool Bind(std::string* error);
  int boundPort() const { return server_.port(); }

  // Serves until Stop; returns when every taken request is answered.
  void Run() { server_.Run(); }
  // Stops taking connections; may be called from any thread.
  void Stop() { server_.Stop(); }

  void Handle(HttpRequest request, const std::string& peer, HttpResponder responder) override;
  void Refused(const HttpRequest& partial, const std::string& peer,
               const HttpResponse& response) override;
  HttpResponse ErrorResponse(int status, const std::string& message) override;

 private:
  // What a request's answer needs for its log line, its metrics and CORS.
  struct Stamp {
    std::string peer;
    std::string method;
    std::string path;
    std::string origin;  // the request's Origin field
    double start = 0;    // when the request was whole
  };
  // Serves `request` from the compiled-in routes, but for the clustering
  // route, answered through the pool (false then).
  bool Route(const HttpRequest& request, const Stamp& stamp, const HttpResponder& responder,
             HttpResponse* response);
  // Logs and counts the answer, adds the CORS fields and sends it.
  void Finish(const Stamp& stamp, HttpResponse response, size_t documents,
              const HttpResponder& responder);
  // Writes one line to standard error, whole.
  void Log(const std::string& line);

  ServerOptions options_;
  WorkerPool* pool_;
  ServerMetrics metrics_;
  HttpServer server_;
  std::mutex logMutex_;  // one log line at a time
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_HTTPSERVICE_H_
