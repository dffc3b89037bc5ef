#include "HttpService.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "ErrorBody.h"
#include "StaticFiles.h"
#include "WireFormat.h"
#include "WorkerPool.h"

namespace kelvocluster_server {

namespace {

constexpr char kJsonType[] = "application/json";
constexpr char kClusterRoute[] = "/v1/cluster";
// Seconds a client is asked to wait after a 503.
constexpr char kRetryAfter[] = "1";

// What the logger and the metrics need of the request being served: the
// same thread runs the pre-routing handler, the route and the logger.
struct RequestStamp {
  std::chrono::steady_clock::time_point start;  // when its headers were read
  bool started = false;                         // whether `start` belongs to this request
  size_t documents = 0;                         // documents it asked to cluster
};
thread_local RequestStamp t_stamp;

void SendError(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(ErrorBody(status, message), kJsonType);
}

// The route a path counts under in the metrics: the known ones, or "other".
std::string RouteOf(const std::string& path) {
  for (const char* route : {"/", "/v1/cluster", "/openapi.json", "/healthz", "/metrics"}) {
    if (path == route) return route;
  }
  if (path.compare(0, 8, "/static/") == 0) return "/static";
  return "other";
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts;
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// A path as the log shows it: control bytes and quotes replaced, cut short.
std::string LoggedPath(const std::string& path) {
  constexpr size_t kMost = 200;
  std::string out;
  for (size_t i = 0; i < path.size() && i < kMost; ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    out += (c < 0x20 || c == 0x7f || c == '"') ? '?' : path[i];
  }
  if (path.size() > kMost) out += "...";
  return out;
}

// cpp-httplib listens with a backlog of 5 connections: a burst of clients
// connecting at once would wait for the kernel's retry, a second or more.
// Listening again on the bound socket raises the backlog.
void RaiseListenBacklog(int port) {
  for (int fd = 0; fd < 1024; ++fd) {
    int listening = 0;
    socklen_t size = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_storage address;
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    int bound = -1;
    if (address.ss_family == AF_INET) {
      bound = ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    } else if (address.ss_family == AF_INET6) {
      bound = ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    }
    if (bound == port) listen(fd, SOMAXCONN);
  }
}

void ServeFile(httplib::Response& res, const std::string& name) {
  const StaticFile* file = FindStaticFile(name);
  if (file == nullptr) {
    SendError(res, 404, "no such file: " + name);
    return;
  }
  res.set_content(reinterpret_cast<const char*>(file->data), file->size, file->contentType);
}

// Reads a body whole into `*body` (any content type is read as JSON: the
// HTTP library would refuse a form-encoded one, curl -d without a
// Content-Type, over 8 KiB). False, with the error answer in `res`, when it
// is over `most` bytes or cannot be read.
bool ReadWholeBody(const httplib::Request& req, const httplib::ContentReader& reader, size_t most,
                   httplib::Response& res, std::string* body) {
  // Read into one allocation when the length is told.
  const size_t told = static_cast<size_t>(
      std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10));
  if (told <= most) body->reserve(told);
  bool tooLarge = false;
  const bool read = reader([body, &tooLarge, most](const char* data, size_t size) {
    tooLarge = size > most - body->size();
    if (!tooLarge) body->append(data, size);
    return !tooLarge;
  });
  if (read) return true;
  // The HTTP library refuses a body whose stated length is over the limit
  // itself (status 413); one sent in chunks is stopped here.
  if (tooLarge || res.status == 413) {
    SendError(res, 413, "the request body is over the limit of " + std::to_string(most) + " bytes");
  } else {
    SendError(res, 400, "the request body could not be read");
  }
  return false;
}

}  // namespace

HttpService::HttpService(const ServerOptions& options, WorkerPool* pool)
    : options_(options), pool_(pool), server_(std::make_unique<httplib::Server>()) {
  const size_t threads = static_cast<size_t>(options_.threads);
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server_->set_payload_max_length(options_.maxBodyBytes);
  server_->set_keep_alive_max_count(1000);
  // An answer is written as its header and then its body: without this,
  // the body waits for the client's delayed acknowledgement of the header.
  server_->set_tcp_nodelay(true);
  server_->set_read_timeout(30, 0);
  server_->set_write_timeout(30, 0);
  Routes();
}

HttpService::~HttpService() = default;

bool HttpService::Bind(std::string* error) {
  if (options_.port == 0) {
    port_ = server_->bind_to_any_port(options_.host);
  } else if (server_->bind_to_port(options_.host, options_.port)) {
    port_ = options_.port;
  } else {
    port_ = -1;
  }
  if (port_ <= 0) {
    *error = "cannot listen on " + options_.host + " port " + std::to_string(options_.port);
    return false;
  }
  RaiseListenBacklog(port_);
  return true;
}

void HttpService::Run() {
  server_->listen_after_bind();
  finished_ = true;
}

void HttpService::Stop() {
  // A stop that comes before the server runs waits for it to run.
  while (!finished_ && !server_->is_running()) usleep(10000);
  if (!finished_) server_->stop();
}

void HttpService::Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(logMutex_);
  const std::string text = line + "\n";
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = write(2, text.data() + at, text.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
}

void HttpService::Routes() {
  httplib::Server& s = *server_;
  s.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    t_stamp.start = std::chrono::steady_clock::now();
    t_stamp.started = true;
    t_stamp.documents = 0;
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // The body is read through a content reader rather than by the HTTP
  // library, which would refuse a form-encoded body (curl -d without a
  // Content-Type) over 8 KiB: any content type is read as JSON.
  s.Post(kClusterRoute, [this](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
    ClusterWork work;
    work.limits = options_.limits;
    const size_t most = options_.maxBodyBytes;
    const std::string told = req.get_header_value("Content-Length");
    const size_t length = static_cast<size_t>(std::strtoull(told.c_str(), nullptr, 10));
    const bool chunked =
        req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
    bool streamed = false;  // whether the body is handed on while it arrives
    bool fed = false;       // whether the pool's slot read the body
    bool bodyRead = true;   // whether it read it whole
    if (!told.empty() && !chunked && length > 0 && length <= most) {
      // A body of told length goes to the worker while it arrives, so that
      // receiving it hides behind the library's intake. The slot's thread
      // reads it through `reader` while this thread waits for the answer.
      streamed = true;
      work.streamedSize = length;
      // When the slot stops taking it (its worker died or ran out of time),
      // the pool answers for the worker.
      work.feed = [&reader, &fed, &bodyRead](const BodyPieces& send) {
        fed = true;
        bool refused = false;
        const bool read = reader([&send, &refused](const char* data, size_t size) {
          refused = !send(data, size);
          return !refused;
        });
        bodyRead = read || refused;
        return read;
      };
    } else if (!ReadWholeBody(req, reader, most, res, &work.body)) {
      return;
    }
    ClusterReply reply;
    const PoolAnswer answer = pool_->Run(std::move(work), &reply);
    if (streamed && !fed) {
      // Not handed on: read and dropped, so the connection stays in step.
      reader([](const char*, size_t) { return true; });
    }
    if (fed && !bodyRead) {
      SendError(res, 400, "the request body could not be read");
      return;
    }
    switch (answer) {
      case PoolAnswer::kAnswered:
        t_stamp.documents = static_cast<size_t>(reply.documents);
        res.status = static_cast<int>(reply.status);
        res.set_content(std::move(reply.body), kJsonType);
        if (reply.status == 503) res.set_header("Retry-After", kRetryAfter);
        break;
      case PoolAnswer::kQueueFull:
        res.set_header("Retry-After", kRetryAfter);
        SendError(res, 503,
                  "the server is busy: " + std::to_string(pool_->queueCapacity()) +
                      " requests are already waiting; try again later");
        break;
      case PoolAnswer::kStopping:
        res.set_header("Retry-After", kRetryAfter);
        SendError(res, 503, "the server is stopping");
        break;
    }
  });
  s.Get(kClusterRoute, [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Allow", "POST");
    SendError(res, 405, "use POST for /v1/cluster");
  });

  s.Get("/", [](const httplib::Request&, httplib::Response& res) { ServeFile(res, "index.html"); });
  s.Get("/openapi.json",
        [](const httplib::Request&, httplib::Response& res) { ServeFile(res, "openapi.json"); });
  s.Get(R"(/static/([A-Za-z0-9_.-]+))", [](const httplib::Request& req, httplib::Response& res) {
    ServeFile(res, req.matches[1]);
  });
  s.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
    const int running = pool_->liveWorkers();
    nlohmann::ordered_json body;
    body["status"] = running > 0 ? "ok" : "unavailable";
    body["workers"] = running;
    body["busy"] = pool_->busyWorkers();
    body["queue"] = pool_->queueLength();
    body["queueCapacity"] = pool_->queueCapacity();
    res.status = running > 0 ? 200 : 503;
    res.set_content(body.dump() + "\n", kJsonType);
  });
  s.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(metrics_.Render(*pool_), "text/plain; version=0.0.4; charset=utf-8");
  });

  // Every error without a body of its own gets the JSON error shape.
  const size_t most = options_.maxBodyBytes;
  s.set_error_handler(httplib::Server::HandlerWithResponse(
      [most](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        std::string message;
        switch (res.status) {
          case 404:
            message = "no such resource: " + req.path;
            break;
          case 413:
            message = "the request body is over the limit of " + std::to_string(most) + " bytes";
            break;
          case 400:
            message = "the HTTP request is malformed";
            break;
          default:
            message = "HTTP status " + std::to_string(res.status);
            break;
        }
        SendError(res, res.status, message);
        return httplib::Server::HandlerResponse::Handled;
      }));
  s.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
        std::string what = "unknown error";
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        SendError(res, 500, "internal error: " + what);
      });

  s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    double seconds = -1;
    if (t_stamp.started) {
      seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t_stamp.start).count();
    }
    const std::string route = RouteOf(req.path);
    metrics_.Count(route, res.status, seconds < 0 ? 0 : seconds, t_stamp.documents);
    char timing[32] = "-";
    if (seconds >= 0) snprintf(timing, sizeof timing, "%.1fms", seconds * 1000);
    std::string line = UtcNow() + " " + req.remote_addr + " \"" + req.method + " " +
                       LoggedPath(req.path) + "\" " + std::to_string(res.status) + " " +
                       std::to_string(res.body.size()) + " " + timing;
    if (route == kClusterRoute) line += " docs=" + std::to_string(t_stamp.documents);
    Log(line);
    t_stamp.started = false;
    t_stamp.documents = 0;
  });
}

}  // namespace kelvocluster_server
