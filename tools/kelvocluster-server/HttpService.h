// The HTTP side of the server, on cpp-httplib: the routes, the limits of
// the transport (body size, threads), one log line per request on standard
// error and the metrics. Clustering requests are read and checked here and
// handed to the worker pool.
#ifndef KELVOCLUSTER_SERVER_HTTPSERVICE_H_
#define KELVOCLUSTER_SERVER_HTTPSERVICE_H_

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "ServerMetrics.h"
#include "ServerOptions.h"

namespace httplib {
class Server;
}

namespace kelvocluster_server {

class WorkerPool;

class HttpService {
 public:
  // `pool` is started and outlives the service.
  HttpService(const ServerOptions& options, WorkerPool* pool);
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // Binds the listening socket. False, with the reason in `*error`, when
  // the address cannot be had. `boundPort` then tells the port.
  bool Bind(std::string* error);
  int boundPort() const { return port_; }

  // Serves until Stop; returns when every taken request is answered.
  void Run();

  // Stops taking connections; may be called from any thread.
  void Stop();

 private:
  void Routes();
  // Writes one line to standard error, whole.
  void Log(const std::string& line);

  ServerOptions options_;
  WorkerPool* pool_;
  ServerMetrics metrics_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::atomic<bool> finished_{false};  // whether Run has returned
  std::mutex logMutex_;                // one log line at a time
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_HTTPSERVICE_H_
