// The server's HTTP transport: one thread with an epoll loop over every
// connection, so an open connection costs a buffer, not a thread. A
// request reaches the handler only when it is whole, body included; until
// then the connection is held to deadlines: the head must come within
// `headerTimeout`, the body within `bodyTimeout` and at `minBodyRate` on
// average (after a short grace), an idle kept-alive connection is closed
// after `idleTimeout`, and an answer the client does not read after
// `writeTimeout`. One request per connection is served at a time and
// pipelined ones are answered in order; a client that half-closes after
// sending is still answered.
#ifndef KELVOCLUSTER_SERVER_HTTPSERVER_H_
#define KELVOCLUSTER_SERVER_HTTPSERVER_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "HttpMessage.h"
#include "HttpRequestParser.h"

namespace kelvocluster_server {

struct HttpServerOptions {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0 picks a free port
  HttpLimits limits;
  double headerTimeout = 10;  // seconds for a request's head to arrive
  double bodyTimeout = 60;    // seconds for its body to arrive
  double minBodyRate = 1024;  // bytes per second a body must average; 0 for no floor
  double idleTimeout = 60;    // seconds a kept-alive connection may wait for a request
  double writeTimeout = 30;   // seconds an answer may wait for the client to read it
  size_t maxConnections = 10000;
};

class HttpServer;

// Answers one request, once, from any thread.
class HttpResponder {
 public:
  HttpResponder(HttpServer* server, uint64_t connection) : server_(server), id_(connection) {}
  void Send(HttpResponse response) const;

 private:
  HttpServer* server_;
  uint64_t id_;
};

// What the transport hands on.
class HttpHandler {
 public:
  virtual ~HttpHandler() = default;
  // A whole request from `peer` (its address); answered through `responder`.
  virtual void Handle(HttpRequest request, const std::string& peer, HttpResponder responder) = 0;
  // A request the transport refused itself (malformed, over a limit or too
  // slow), with what was read of it, for the log.
  virtual void Refused(const HttpRequest& partial, const std::string& peer,
                       const HttpResponse& response) = 0;
  // The answer to a refusal, with the body shape of every other error.
  virtual HttpResponse ErrorResponse(int status, const std::string& message) = 0;
};

class HttpServer {
 public:
  HttpServer(const HttpServerOptions& options, HttpHandler* handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens (no port sharing: a port in use is an error). False,
  // with the reason in `*error`.
  bool Listen(std::string* error);
  int port() const { return port_; }

  // Serves until Stop; then answers the requests taken and returns.
  void Run();
  // From any thread, also a signal handler's.
  void Stop();

 private:
  friend class HttpResponder;
  struct Connection;
  void Accept();
  void Read(Connection* c);
  void Serve(Connection* c);
  void Answer(Connection* c, HttpResponse response);
  void Refuse(Connection* c, int status, const std::string& message);
  void Write(Connection* c);
  void Close(Connection* c);
  void Watch(Connection* c);
  void CheckDeadlines();
  void TakeAnswers();
  void Post(uint64_t id, HttpResponse response);  // from HttpResponder
  void Wake();

  HttpServerOptions options_;
  HttpHandler* handler_;
  int listen_ = -1;
  int epoll_ = -1;
  int wake_ = -1;   // an eventfd: answers are waiting, or Stop was called
  int spare_ = -1;  // a descriptor given up to refuse a connection when none are left
  int port_ = 0;
  uint64_t nextId_ = 1;
  std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections_;
  std::atomic<bool> stopRequested_{false};
  bool stopping_ = false;
  std::mutex answersMutex_;  // guards answers_
  std::vector<std::pair<uint64_t, HttpResponse>> answers_;
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_HTTPSERVER_H_
