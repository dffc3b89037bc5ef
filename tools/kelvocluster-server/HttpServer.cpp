#include "HttpServer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <new>

namespace kelvocluster_server {

namespace {

// Bytes read from a connection per turn of the loop.
constexpr size_t kReadPiece = 64 * 1024;
// Seconds a body may arrive slower than the floor at its start.
constexpr double kBodyRateGrace = 2;
// Seconds a closed connection's unread input is still drained, so that the
// client reads the answer rather than a reset.
constexpr double kLingerSeconds = 2;
// How often the deadlines are looked at, in ms.
constexpr int kTickMs = 100;

double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string PeerAddress(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text,
              sizeof text);
  } else if (address.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, text,
              sizeof text);
  }
  return text[0] != '\0' ? text : "-";
}

}  // namespace

struct HttpServer::Connection {
  Connection(int socket, uint64_t number, std::string address, const HttpLimits& limits)
      : fd(socket), id(number), peer(std::move(address)), parser(limits) {}
  enum class Phase {
    kReading,  // reading a request (or waiting for one)
    kWaiting,  // the handler has the request
    kWriting,  // the answer is being written
    kLinger,   // the last answer is written; draining input before closing
  };
  int fd;
  uint64_t id;
  std::string peer;
  HttpRequestParser parser;
  Phase phase = Phase::kReading;
  std::string in;           // read, not yet parsed
  std::string out;          // the answer being written
  size_t outAt = 0;         // bytes of `out` written
  bool peerClosed = false;  // the client sent its end
  bool keepAlive = true;    // whether another request may follow the answer
  bool headOnly = false;    // whether the answer is to a HEAD
  double since = 0;         // when the current phase (or the current request's head) began
  double bodySince = 0;     // when the body began
  double progress = 0;      // when the answer last moved
  uint32_t watched = 0;     // the epoll events asked for
};

void HttpResponder::Send(HttpResponse response) const { server_->Post(id_, std::move(response)); }

HttpServer::HttpServer(const HttpServerOptions& options, HttpHandler* handler)
    : options_(options), handler_(handler) {}

HttpServer::~HttpServer() {
  for (auto& entry : connections_) close(entry.second->fd);
  for (int fd : {listen_, epoll_, wake_, spare_}) {
    if (fd >= 0) close(fd);
  }
}

bool HttpServer::Listen(std::string* error) {
  const std::string where = options_.host + " port " + std::to_string(options_.port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int lookup =
      getaddrinfo(options_.host.c_str(), std::to_string(options_.port).c_str(), &hints, &found);
  if (lookup != 0) {
    *error = "cannot listen on " + where + ": " + gai_strerror(lookup);
    return false;
  }
  std::string reason = "no address";
  for (addrinfo* a = found; a != nullptr && listen_ < 0; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      reason = strerror(errno);
      continue;
    }
    // SO_REUSEADDR only lets a restart bind past old connections; a port
    // another server listens on stays refused (no SO_REUSEPORT).
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, SOMAXCONN) != 0) {
      reason = strerror(errno);
      close(fd);
      continue;
    }
    listen_ = fd;
  }
  freeaddrinfo(found);
  if (listen_ < 0) {
    *error = "cannot listen on " + where + ": " + reason;
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(listen_, reinterpret_cast<sockaddr*>(&bound), &length);
  port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  spare_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (epoll_ < 0 || wake_ < 0) {
    *error = std::string("cannot make the event loop: ") + strerror(errno);
    return false;
  }
  epoll_event listening{};
  listening.events = EPOLLIN;
  listening.data.u64 = 0;
  epoll_event waking{};
  waking.events = EPOLLIN;
  waking.data.u64 = UINT64_MAX;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &listening) != 0 ||
      epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &waking) != 0) {
    *error = std::string("cannot watch the listening socket: ") + strerror(errno);
    return false;
  }
  return true;
}

void HttpServer::Stop() {
  stopRequested_ = true;
  Wake();
}

void HttpServer::Wake() {
  const uint64_t one = 1;
  if (write(wake_, &one, sizeof one) < 0) {
    // The counter is already set: the loop wakes anyway.
  }
}

void HttpServer::Post(uint64_t id, HttpResponse response) {
  {
    std::lock_guard<std::mutex> lock(answersMutex_);
    answers_.emplace_back(id, std::move(response));
  }
  Wake();
}

void HttpServer::Run() {
  std::vector<epoll_event> events(1024);
  double lastTick = Now();
  for (;;) {
    if (stopRequested_ && !stopping_) {
      // Stop taking connections; the ones without a request taken end now.
      stopping_ = true;
      epoll_ctl(epoll_, EPOLL_CTL_DEL, listen_, nullptr);
      close(listen_);
      listen_ = -1;
      std::vector<Connection*> idle;
      for (auto& entry : connections_) {
        if (entry.second->phase == Connection::Phase::kReading) idle.push_back(entry.second.get());
      }
      for (Connection* c : idle) Close(c);
    }
    if (stopping_ && connections_.empty()) return;
    const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), kTickMs);
    for (int i = 0; i < n; ++i) {
      const uint64_t key = events[i].data.u64;
      if (key == 0) {
        if (listen_ >= 0) Accept();
        continue;
      }
      if (key == UINT64_MAX) {
        uint64_t count = 0;
        if (read(wake_, &count, sizeof count) < 0) {
          // Nothing was waiting.
        }
        continue;
      }
      const auto found = connections_.find(key);
      if (found == connections_.end()) continue;
      Connection* c = found->second.get();
      if (events[i].events & EPOLLOUT) Write(c);
      if (connections_.count(key) == 0) continue;
      if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) Read(c);
    }
    TakeAnswers();
    const double now = Now();
    if (now - lastTick >= kTickMs / 1000.0) {
      lastTick = now;
      CheckDeadlines();
    }
  }
}

void HttpServer::Accept() {
  for (;;) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = accept4(listen_, reinterpret_cast<sockaddr*>(&address), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if ((errno == EMFILE || errno == ENFILE) && spare_ >= 0) {
        // No descriptor left: take the connection with the spare one and
        // end it, rather than leave it to be offered again and again.
        close(spare_);
        const int refused = accept(listen_, nullptr, nullptr);
        if (refused >= 0) close(refused);
        spare_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
        continue;
      }
      return;  // EAGAIN, or a connection that went away before it was taken
    }
    if (connections_.size() >= options_.maxConnections) {
      HttpResponse busy = handler_->ErrorResponse(
          503, "the server holds " + std::to_string(options_.maxConnections) +
                   " connections, its limit; try again later");
      busy.fields.emplace_back("Retry-After", "1");
      const std::string bytes = SerializeResponse(busy, false, false);
      if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
        // The client is told nothing more.
      }
      close(fd);
      continue;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const uint64_t id = nextId_++;
    auto connection = std::make_unique<Connection>(fd, id, PeerAddress(address), options_.limits);
    connection->since = Now();
    Connection* c = connection.get();
    connections_.emplace(id, std::move(connection));
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    c->watched = EPOLLIN;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) Close(c);
  }
}

void HttpServer::Watch(Connection* c) {
  uint32_t want = 0;
  if ((c->phase == Connection::Phase::kReading || c->phase == Connection::Phase::kLinger) &&
      !c->peerClosed) {
    want |= EPOLLIN;
  }
  if (c->outAt < c->out.size()) want |= EPOLLOUT;
  if (want == c->watched) return;
  epoll_event event{};
  event.events = want;
  event.data.u64 = c->id;
  epoll_ctl(epoll_, EPOLL_CTL_MOD, c->fd, &event);
  c->watched = want;
}

void HttpServer::Read(Connection* c) {
  char buffer[kReadPiece];
  const ssize_t n = recv(c->fd, buffer, sizeof buffer, 0);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
    Close(c);
    return;
  }
  if (c->phase == Connection::Phase::kLinger) {
    if (n == 0) Close(c);
    return;
  }
  if (n == 0) {
    // Told twice: the client has gone while its answer was made.
    if (c->peerClosed && c->phase != Connection::Phase::kReading) {
      Close(c);
      return;
    }
    c->peerClosed = true;
  } else {
    c->in.append(buffer, static_cast<size_t>(n));
  }
  if (c->phase == Connection::Phase::kReading) {
    try {
      Serve(c);
    } catch (const std::bad_alloc&) {
      // This request is dropped, not the server: its buffers are freed.
      std::string().swap(c->in);
      std::string().swap(c->parser.request().body);
      Refuse(c, 503, "the server is out of memory for this request now; try again later");
    }
  } else {
    Watch(c);
  }
}

// Reads the next request from what has come, and hands it on when whole.
void HttpServer::Serve(Connection* c) {
  const HttpRequestParser::State before = c->parser.state();
  const bool wasStarted = c->parser.started();
  const HttpRequestParser::State state = c->parser.Parse(&c->in);
  const double now = Now();
  if (!wasStarted && c->parser.started()) c->since = now;
  if (state == HttpRequestParser::State::kBody && before == HttpRequestParser::State::kHead) {
    c->bodySince = now;
    // A client that waits to be asked for its body (curl does, for bodies
    // over 1 MB) is asked at once, rather than after its own wait.
    const HttpRequest& head = c->parser.request();
    if (head.minorVersion == 1 && !c->peerClosed) {
      std::string expect = head.Field("expect");
      for (char& ch : expect) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
      if (expect == "100-continue") {
        c->out = "HTTP/1.1 100 Continue\r\n\r\n";
        c->outAt = 0;
        const uint64_t id = c->id;
        Write(c);
        if (connections_.count(id) == 0) return;  // the write failed and closed it
      }
    }
  }
  if (state == HttpRequestParser::State::kFailed) {
    Refuse(c, c->parser.errorStatus(), c->parser.errorMessage());
    return;
  }
  if (state == HttpRequestParser::State::kDone) {
    HttpRequest& request = c->parser.request();
    c->keepAlive = request.keepAlive && !stopping_;
    c->headOnly = request.method == "HEAD";
    c->phase = Connection::Phase::kWaiting;
    Watch(c);
    handler_->Handle(std::move(request), c->peer, HttpResponder(this, c->id));
    return;
  }
  if (c->peerClosed) {
    // The client ended its side before the request was whole.
    if (c->parser.started()) {
      Refuse(c, 400, "the request stopped short: the client closed the connection");
    } else {
      Close(c);
    }
    return;
  }
  Watch(c);
}

void HttpServer::Refuse(Connection* c, int status, const std::string& message) {
  HttpResponse response = handler_->ErrorResponse(status, message);
  response.close = true;
  handler_->Refused(c->parser.request(), c->peer, response);
  c->phase = Connection::Phase::kWaiting;
  Answer(c, std::move(response));
}

void HttpServer::Answer(Connection* c, HttpResponse response) {
  if (response.close || stopping_) c->keepAlive = false;
  c->out = SerializeResponse(response, c->keepAlive, c->headOnly);
  c->outAt = 0;
  c->phase = Connection::Phase::kWriting;
  c->progress = Now();
  Write(c);
}

void HttpServer::TakeAnswers() {
  std::vector<std::pair<uint64_t, HttpResponse>> answers;
  {
    std::lock_guard<std::mutex> lock(answersMutex_);
    answers.swap(answers_);
  }
  for (auto& answer : answers) {
    const auto found = connections_.find(answer.first);
    // The client may have gone while its request was served.
    if (found == connections_.end() || found->second->phase != Connection::Phase::kWaiting) {
      continue;
    }
    Answer(found->second.get(), std::move(answer.second));
  }
}

void HttpServer::Write(Connection* c) {
  while (c->outAt < c->out.size()) {
    const ssize_t n = send(c->fd, c->out.data() + c->outAt, c->out.size() - c->outAt, MSG_NOSIGNAL);
    if (n > 0) {
      c->outAt += static_cast<size_t>(n);
      c->progress = Now();
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      Watch(c);
      return;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      Close(c);
      return;
    }
  }
  if (c->phase != Connection::Phase::kWriting) return;
  std::string().swap(c->out);
  c->outAt = 0;
  if (!c->keepAlive) {
    if (c->peerClosed) {
      Close(c);
      return;
    }
    // Our end is sent; what the client still sends is read and dropped.
    shutdown(c->fd, SHUT_WR);
    c->phase = Connection::Phase::kLinger;
    c->since = Now();
    Watch(c);
    return;
  }
  // The next request, perhaps already here (pipelined).
  c->phase = Connection::Phase::kReading;
  c->parser.Reset();
  c->since = Now();
  if (!c->in.empty() || c->peerClosed) {
    Serve(c);
  } else {
    Watch(c);
  }
}

void HttpServer::Close(Connection* c) {
  epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
  close(c->fd);
  connections_.erase(c->id);
}

void HttpServer::CheckDeadlines() {
  const double now = Now();
  std::vector<Connection*> idle;
  std::vector<std::pair<Connection*, std::string>> late;
  for (auto& entry : connections_) {
    Connection* c = entry.second.get();
    switch (c->phase) {
      case Connection::Phase::kReading:
        if (!c->parser.started()) {
          if (now - c->since > options_.idleTimeout) idle.push_back(c);
        } else if (c->parser.state() == HttpRequestParser::State::kHead) {
          if (now - c->since > options_.headerTimeout) {
            late.emplace_back(c, "the request head did not arrive within the limit of " +
                                     std::to_string(static_cast<int>(options_.headerTimeout)) +
                                     " s");
          }
        } else {
          const double elapsed = now - c->bodySince;
          const double floor = options_.minBodyRate * (elapsed - kBodyRateGrace);
          if (elapsed > options_.bodyTimeout) {
            late.emplace_back(c, "the request body did not arrive within the limit of " +
                                     std::to_string(static_cast<int>(options_.bodyTimeout)) + " s");
          } else if (floor > 0 && static_cast<double>(c->parser.bodyReceived()) < floor) {
            late.emplace_back(c, "the request body arrives slower than the limit of " +
                                     std::to_string(static_cast<long>(options_.minBodyRate)) +
                                     " bytes per second");
          }
        }
        break;
      case Connection::Phase::kWriting:
        if (now - c->progress > options_.writeTimeout) idle.push_back(c);
        break;
      case Connection::Phase::kLinger:
        if (now - c->since > kLingerSeconds) idle.push_back(c);
        break;
      case Connection::Phase::kWaiting:
        break;
    }
  }
  for (Connection* c : idle) Close(c);
  for (auto& entry : late) Refuse(entry.first, 408, entry.second);
}

}  // namespace kelvocluster_server
