/*
 * Turns whole requests from the transport into answers and leaves one log line and one metrics
 * count for each. Handle notes in a Stamp what the log, the metrics and CORS will need, then asks
 * Route for the answer. Route fills in the response at once, or hands a clustering request to the
 * worker pool, whose callback carries a copy of the Stamp. Both ways end in Finish, which counts,
 * logs, adds the CORS fields and sends. Requests the transport turned down itself come in through
 * Refused, which only counts and logs them.
 */
#include "HttpService.h"

#include <time.h>
#include <unistd.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "ErrorBody.h"
#include "StaticFiles.h"
#include "WireFormat.h"
#include "WorkerPool.h"

namespace kelvocluster_server {

namespace {

constexpr char kClusterRoute[] = "/v1/cluster";
// Seconds a client is asked to wait after a 503.
constexpr char kRetryAfter[] = "1";
// The most bytes of a method or path the log shows.
constexpr size_t kLoggedBytes = 200;

// Monotonic time, used only for differences: setting the system clock while a request runs cannot
// make its duration negative or huge. The log's date comes from UtcNow instead.
double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

HttpResponse Error(int status, const std::string& message) {
  HttpResponse response;
  response.status = status;
  response.body = ErrorBody(status, message);
  return response;
}

// The route a path counts under in the metrics: the known ones, or "other".
std::string RouteOf(const std::string& path) {
  for (const char* route : {"/", "/v1/cluster", "/openapi.json", "/healthz", "/metrics"}) {
    if (path == route) return route;
  }
  // Paths under /static/ share one label, found or not, so the set of routes in the metrics stays
  // fixed whatever paths clients make up.
  if (path.compare(0, 8, "/static/") == 0) return "/static";
  return "other";
}

// Uses gmtime_r with its own buffer because gmtime's shared one could be overwritten by another
// thread. The text takes 20 characters and the final null, well within the 32.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts;
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Text from the client as the log shows it: a byte outside printable
// ASCII, a quote or a backslash as \xNN, so no request can forge a line or
// send the terminal a control sequence; cut short.
std::string Escaped(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < text.size() && i < kLoggedBytes; ++i) {
    // Without the unsigned cast a byte from 0x80 up could be negative, and the shift below would
    // index before kHex. A newline, 0x0a, gives digits 0 and 10 and comes out as \x0a.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit counts bytes of the input, not of the output: 200 bytes that all need escaping give
  // 800 characters, then the dots.
  if (text.size() > kLoggedBytes) out += "...";
  return out;
}

HttpResponse FileResponse(const std::string& name) {
  const StaticFile* file = FindStaticFile(name);
  if (file == nullptr) return Error(404, "no such file: " + name);
  HttpResponse response;
  response.contentType = file->contentType;
  // Copied by size, not as a C string, so a file with null bytes in it arrives complete.
  response.body.assign(reinterpret_cast<const char*>(file->data), file->size);
  return response;
}

// Letters, digits, underscore, dot and hyphen only. A slash fails, so a name cannot reach into a
// subfolder, and an empty name, from the bare path "/static/", fails as well.
bool IsStaticName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// `allow` is "POST" or "GET, HEAD"; the second gives the message "use GET for ..." and the field
// "Allow: GET, HEAD, OPTIONS". The path goes into the message unescaped, so call this only with a
// path already matched to a known route.
HttpResponse NotAllowed(const std::string& allow, const std::string& path) {
  HttpResponse response = Error(
      405, "use " + (allow == "POST" ? std::string("POST") : std::string("GET")) + " for " + path);
  response.fields.emplace_back("Allow", allow + ", OPTIONS");
  return response;
}

}  // namespace

HttpService::HttpService(const ServerOptions& options, WorkerPool* pool)
    : options_(options), pool_(pool), server_(options.http, this) {}

bool HttpService::Bind(std::string* error) { return server_.Listen(error); }

HttpResponse HttpService::ErrorResponse(int status, const std::string& message) {
  return Error(status, message);
}

void HttpService::Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(logMutex_);
  const std::string text = line + "\n";
  size_t at = 0;
  // write may take only part of the text, so the loop goes on from where it stopped. On an error
  // the rest of the line is dropped and the request goes on.
  while (at < text.size()) {
    const ssize_t n = write(2, text.data() + at, text.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
}

void HttpService::Refused(const HttpRequest& partial, const std::string& peer,
                          const HttpResponse& response) {
  // The head may have failed before its method or target was read; "-" keeps the number of columns
  // in the log line the same.
  const std::string method = partial.method.empty() ? "-" : partial.method;
  const std::string path = partial.target.empty() ? "-" : partial.target;
  metrics_.Count("other", response.status, 0, 0);
  Log(UtcNow() + " " + peer + " \"" + Escaped(method) + " " + Escaped(path) + "\" " +
      std::to_string(response.status) + " " + std::to_string(response.body.size()) + " -");
}

void HttpService::Finish(const Stamp& stamp, HttpResponse response, size_t documents,
                         const HttpResponder& responder) {
  const double seconds = Now() - stamp.start;
  const std::string route = RouteOf(stamp.path);
  metrics_.Count(route, response.status, seconds, documents);
  char timing[32];
  snprintf(timing, sizeof timing, "%.1fms", seconds * 1000);
  std::string line = UtcNow() + " " + stamp.peer + " \"" + Escaped(stamp.method) + " " +
                     Escaped(stamp.path) + "\" " + std::to_string(response.status) + " " +
                     std::to_string(response.body.size()) + " " + timing;
  // Also shown as docs=0 when a clustering request never reached the pool, such as one with the
  // wrong method or met by a full queue.
  if (route == kClusterRoute) line += " docs=" + std::to_string(documents);
  Log(line);
  const std::string& allowed = options_.corsOrigin;
  if (!allowed.empty() && !stamp.origin.empty() && (allowed == "*" || stamp.origin == allowed)) {
    response.fields.emplace_back("Access-Control-Allow-Origin",
                                 allowed == "*" ? "*" : stamp.origin);
    // The field names one origin here, so a shared cache must keep the answers for different
    // origins apart. With "*" the field is the same for everyone.
    if (allowed != "*") response.fields.emplace_back("Vary", "Origin");
  }
  responder.Send(std::move(response));
}

void HttpService::Handle(HttpRequest request, const std::string& peer, HttpResponder responder) {
  Stamp stamp;
  stamp.peer = peer;
  stamp.method = request.method;
  stamp.path = request.path;
  stamp.origin = request.Field("origin");
  stamp.start = Now();
  HttpResponse response;
  // Only a true result is finished here. After false the pool's callback calls Finish, and a
  // second call would answer the request twice.
  if (Route(request, stamp, responder, &response)) Finish(stamp, std::move(response), 0, responder);
}

bool HttpService::Route(const HttpRequest& request, const Stamp& stamp,
                        const HttpResponder& responder, HttpResponse* response) {
  const std::string& path = request.path;
  const std::string& method = request.method;
  const bool cluster = path == kClusterRoute;
  const bool known = cluster || path == "/" || path == "/openapi.json" || path == "/healthz" ||
                     path == "/metrics" ||
                     (path.compare(0, 8, "/static/") == 0 && IsStaticName(path.substr(8)));
  // Must come before the check for known routes, since "*" is not one of them and would get a 404.
  if (path == "*" && method == "OPTIONS") {  // about the server as a whole
    response->status = 204;
    response->fields.emplace_back("Allow", "GET, HEAD, POST, OPTIONS");
    return true;
  }
  if (!known) {
    *response = Error(404, "no such resource: " + Escaped(path));
    return true;
  }
  if (method == "OPTIONS") {
    // A preflight, or a question about the methods.
    response->status = 204;
    response->fields.emplace_back("Allow", cluster ? "POST, OPTIONS" : "GET, HEAD, OPTIONS");
    const std::string& allowed = options_.corsOrigin;
    if (!allowed.empty() && (allowed == "*" || stamp.origin == allowed)) {
      response->fields.emplace_back("Access-Control-Allow-Methods",
                                    cluster ? "POST, OPTIONS" : "GET, HEAD, OPTIONS");
      // A JSON Content-Type is what makes a browser send a preflight for a cross-origin POST, so
      // it has to be allowed by name. The Access-Control-Allow-Origin field is added later, in
      // Finish.
      response->fields.emplace_back("Access-Control-Allow-Headers", "Content-Type");
      response->fields.emplace_back("Access-Control-Max-Age", "600");
    }
    return true;
  }
  if (cluster) {
    if (method != "POST") {
      *response = NotAllowed("POST", path);
      return true;
    }
    ClusterWork work;
    work.limits = options_.limits;
    work.body = std::move(request.body);
    // The callback outlives this call, so it holds `stamp` and `responder` by value. It also holds
    // `this`, so the service must exist until the last callback has run.
    const PoolAnswer taken =
        pool_->Submit(std::move(work), [this, stamp, responder](ClusterReply reply) {
          HttpResponse answer;
          answer.status = static_cast<int>(reply.status);
          answer.body = std::move(reply.body);
          if (reply.status == 503) answer.fields.emplace_back("Retry-After", kRetryAfter);
          Finish(stamp, std::move(answer), static_cast<size_t>(reply.documents), responder);
        });
    if (taken == PoolAnswer::kTaken) return false;
    *response = taken == PoolAnswer::kQueueFull
                    ? Error(503, "the server is busy: " + std::to_string(pool_->queueCapacity()) +
                                     " requests are already waiting; try again later")
                    : Error(503, "the server is stopping");
    response->fields.emplace_back("Retry-After", kRetryAfter);
    return true;
  }
  if (method != "GET" && method != "HEAD") {
    *response = NotAllowed("GET, HEAD", path);
    return true;
  }
  if (path == "/") {
    *response = FileResponse("index.html");
  } else if (path == "/openapi.json") {
    *response = FileResponse("openapi.json");
  } else if (path == "/healthz") {
    // Read once, so the status text, the worker count and the HTTP status agree with each other.
    // With no live worker the answer is 503, which a health probe can act on without reading the
    // body.
    const int running = pool_->liveWorkers();
    nlohmann::ordered_json body;
    body["status"] = running > 0 ? "ok" : "unavailable";
    body["workers"] = running;
    body["busy"] = pool_->busyWorkers();
    body["queue"] = pool_->queueLength();
    body["queueCapacity"] = pool_->queueCapacity();
    response->status = running > 0 ? 200 : 503;
    response->body = body.dump() + "\n";
  } else if (path == "/metrics") {
    response->contentType = "text/plain; version=0.0.4; charset=utf-8";
    response->body = metrics_.Render(*pool_);
  } else {
    *response = FileResponse(path.substr(8));
  }
  return true;
}

}  // namespace kelvocluster_server
