// Load on kelvocluster-server: concurrent clients that send the same kind
// of request over and over for a while, each on a kept-alive connection,
// and the figures that matter to someone running it: requests per second,
// latency percentiles, answers by status, and documents lost (sent in a
// request answered 200 but missing from its answer). With --overhead it
// instead times one large request against the command-line tool on the
// same documents, and checks that both give the same bytes.
//
//   server_load --url http://127.0.0.1:8080 --kind sample --source examples/sample
//               [--clients 64] [--seconds 60]
//   server_load --url ... --kind headlines --source lines.txt [--batch 200]
//   server_load --url ... --overhead --source DIR --tool build/bin/kelvocluster [--runs 5]
//
// Not a test: run by bench/server_load.sh, which starts the server.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "FileBytes.h"
#include "TextEncoding.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Document {
  std::string id;
  std::string text;  // UTF-8
};

// The *.txt files of `dir` in name order, signed "<prefix><name>" as the tool
// signs them when given `prefix` as the folder.
std::vector<Document> FolderDocuments(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".txt") == 0) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  std::vector<Document> docs;
  for (const std::string& name : names) {
    std::string bytes;
    std::string error;
    if (!kelvocluster::ReadFileBytes(dir + "/" + name, &bytes, &error)) continue;
    docs.push_back({prefix + name,
                    kelvocluster::LooksLikeUtf8(bytes) ? bytes : kelvocluster::GbToUtf8(bytes)});
  }
  return docs;
}

// Every non-empty line of `path`, signed "line N".
std::vector<Document> LineDocuments(const std::string& path) {
  std::string bytes;
  std::string error;
  std::vector<Document> docs;
  if (!kelvocluster::ReadFileBytes(path, &bytes, &error)) return docs;
  const std::string text = kelvocluster::GbToUtf8(bytes);
  size_t at = 0;
  long number = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    ++number;
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) docs.push_back({"line " + std::to_string(number), line});
    at = end + 1;
  }
  return docs;
}

std::string RequestBody(const std::vector<Document>& docs, size_t first, size_t count) {
  Json documents = Json::array();
  for (size_t i = 0; i < count; ++i) {
    const Document& d = docs[(first + i) % docs.size()];
    documents.push_back({{"id", d.id}, {"text", d.text}});
  }
  // Every member listed, so that a lost document shows.
  return Json{{"documents", documents}, {"options", {{"maxDocs", 1000000}}}}.dump();
}

// Documents of the request missing from a 200 answer.
size_t LostDocuments(const std::string& requestBody, const std::string& answer) {
  const Json request = Json::parse(requestBody);
  Json result;
  try {
    result = Json::parse(answer);
  } catch (const Json::exception&) {
    return request["documents"].size();
  }
  std::unordered_set<std::string> seen;
  for (const auto& s : result["unclustered"]) seen.insert(s.get<std::string>());
  for (const auto& c : result["clusters"]) {
    for (const auto& s : c["documents"]) seen.insert(s.get<std::string>());
  }
  size_t lost = 0;
  for (const auto& d : request["documents"]) lost += seen.count(d["id"].get<std::string>()) ? 0 : 1;
  return lost;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
  return values[at];
}

int RunLoad(const std::string& url, const std::vector<Document>& docs, size_t batch, int clients,
            double seconds, const std::string& kind) {
  std::mutex mutex;
  std::vector<double> latencies;
  std::map<int, long> statuses;
  long transportErrors = 0;
  size_t lost = 0;
  size_t documentsSent = 0;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client(url);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      const httplib::Headers identity = {{"Accept-Encoding", "identity"}};
      client.set_read_timeout(300, 0);
      std::vector<double> mine;
      std::map<int, long> myStatuses;
      long myErrors = 0;
      size_t myLost = 0;
      size_t mySent = 0;
      size_t first = static_cast<size_t>(c) * 997;
      while (Clock::now() < end) {
        const std::string body = RequestBody(docs, first, batch);
        first += batch;
        const auto start = Clock::now();
        const auto res = client.Post("/v1/cluster", identity, body, "application/json");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!res) {
          ++myErrors;
          continue;
        }
        mine.push_back(ms);
        ++myStatuses[res->status];
        if (res->status == 200) {
          mySent += batch;
          myLost += LostDocuments(body, res->body);
        } else if (res->status == 503) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
      std::lock_guard<std::mutex> lock(mutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
      for (const auto& s : myStatuses) statuses[s.first] += s.second;
      transportErrors += myErrors;
      lost += myLost;
      documentsSent += mySent;
    });
  }
  for (std::thread& t : threads) t.join();
  long total = 0;
  for (const auto& s : statuses) total += s.second;
  std::string byStatus;
  for (const auto& s : statuses) {
    byStatus +=
        (byStatus.empty() ? "" : ", ") + std::to_string(s.first) + ": " + std::to_string(s.second);
  }
  printf("| %s | %zu | %d | %.0f | %.1f | %.1f | %.1f | %s | %ld | %zu of %zu |\n", kind.c_str(),
         batch, clients, total / seconds, Percentile(latencies, 0.5), Percentile(latencies, 0.99),
         latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()),
         byStatus.c_str(), transportErrors, lost, documentsSent);
  return 0;
}

// Wall time of `argv` with its standard output in `*out`, in ms.
double TimeTool(const std::vector<std::string>& args, const std::string& cwd, std::string* out) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  out->clear();
  char buffer[65536];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    out->append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One POST of `body` to /v1/cluster on a fresh connection with plain
// blocking socket calls: the request written whole, the answer read to its
// Content-Length. The overhead run times the server with it, since the
// HTTP library's client spends a measurable time of its own on a body of
// tens of megabytes. False when the server cannot be reached or answers
// something unreadable.
bool PlainPost(const std::string& url, const std::string& body, int* status, std::string* answer) {
  const size_t hostAt = url.find("://");
  const size_t portAt = url.rfind(':');
  if (hostAt == std::string::npos || portAt == std::string::npos || portAt < hostAt + 3)
    return false;
  const std::string host = url.substr(hostAt + 3, portAt - hostAt - 3);
  const int port = std::atoi(url.c_str() + portAt + 1);
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return false;
  }
  const std::string request =
      "POST /v1/cluster HTTP/1.1\r\nHost: " + host +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\nConnection: close\r\n\r\n";
  for (const std::string* part : {&request, &body}) {
    size_t at = 0;
    while (at < part->size()) {
      const ssize_t n = write(fd, part->data() + at, part->size() - at);
      if (n <= 0) {
        close(fd);
        return false;
      }
      at += static_cast<size_t>(n);
    }
  }
  std::string raw;
  char buffer[1 << 16];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) raw.append(buffer, static_cast<size_t>(n));
  close(fd);
  const size_t headerEnd = raw.find("\r\n\r\n");
  if (raw.compare(0, 9, "HTTP/1.1 ") != 0 || headerEnd == std::string::npos) return false;
  *status = std::atoi(raw.c_str() + 9);
  *answer = raw.substr(headerEnd + 4);
  return true;
}

int RunOverhead(const std::string& url, const std::string& source, const std::string& tool,
                int runs) {
  const std::filesystem::path dir = std::filesystem::absolute(source);
  const std::string parent = dir.parent_path().string();
  const std::string name = dir.filename().string();
  const std::vector<Document> docs = FolderDocuments(dir.string(), name + "/");
  Json documents = Json::array();
  for (const Document& d : docs) documents.push_back({{"id", d.id}, {"text", d.text}});
  const std::string body = Json{{"documents", documents}}.dump();
  std::vector<double> serverMs;
  std::vector<double> toolMs;
  std::string serverOut;
  std::string toolOut;
  for (int r = 0; r < runs; ++r) {
    const auto start = Clock::now();
    int status = 0;
    const bool answered = PlainPost(url, body, &status, &serverOut);
    serverMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!answered || status != 200) {
      fprintf(stderr, "server_load: the server answered %d\n", answered ? status : -1);
      return 1;
    }
    toolMs.push_back(TimeTool({tool, "-q", "--format", "json", name}, parent, &toolOut));
  }
  const double s = Percentile(serverMs, 0.5);
  const double t = Percentile(toolMs, 0.5);
  printf("| %zu documents, %.1f MB of JSON | %.0f | %.0f | %+.1f %% | %s |\n", docs.size(),
         body.size() / 1e6, t, s, (s - t) / t * 100,
         serverOut == toolOut ? "same bytes" : "DIFFERENT");
  return serverOut == toolOut ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Load on kelvocluster-server; see bench/server_load.sh", "server_load");
  std::string url = "http://127.0.0.1:8080";
  std::string kind = "sample";
  std::string source;
  std::string tool;
  int clients = 64;
  double seconds = 60;
  size_t batch = 200;
  int runs = 5;
  bool overhead = false;
  app.add_option("--url", url, "The server")->capture_default_str();
  app.add_option("--kind", kind, "sample: a folder per request; headlines: --batch lines")
      ->check(CLI::IsMember({"sample", "headlines"}));
  app.add_option("--source", source, "The folder (sample, --overhead) or lines file (headlines)")
      ->required();
  app.add_option("--clients", clients, "Concurrent clients")->capture_default_str();
  app.add_option("--seconds", seconds, "How long")->capture_default_str();
  app.add_option("--batch", batch, "Headlines per request")->capture_default_str();
  app.add_flag("--overhead", overhead, "Time one request of the whole folder against --tool");
  app.add_option("--tool", tool, "kelvocluster, for --overhead");
  app.add_option("--runs", runs, "Runs of each side for --overhead; the median counts")
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  if (overhead) return RunOverhead(url, source, tool, runs);
  if (kind == "sample") {
    const std::vector<Document> docs = FolderDocuments(source, "sample/");
    return RunLoad(url, docs, docs.size(), clients, seconds, kind);
  }
  const std::vector<Document> docs = LineDocuments(source);
  if (docs.empty()) return 1;
  return RunLoad(url, docs, batch, clients, seconds, kind);
}
