#include "ServerCommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <thread>

#ifndef KELVO_TOOL_VERSION
#define KELVO_TOOL_VERSION "unknown"
#endif

namespace kelvocluster_server {

namespace {

// A kept-alive connection holds its HTTP thread while idle: enough threads
// that the bounded queue, not a wait for a thread, is what clients meet.
constexpr int kMinDefaultThreads = 256;

constexpr char kDescription[] =
    "Serves KelvoCluster over HTTP: POST /v1/cluster takes documents as JSON and answers\n"
    "their clusters as JSON; GET / is a page to paste or drop texts and look at the result.";

constexpr char kFooter[] =
    "Routes: POST /v1/cluster, GET /openapi.json (the API's description), GET /healthz,\n"
    "GET /metrics (Prometheus text), GET / (the page).\n"
    "\n"
    "Requests are run by worker processes, each with its own private working directory\n"
    "that links the lexicon; a worker that dies is replaced. A full queue is answered\n"
    "503 with Retry-After. SIGTERM or SIGINT stops taking connections, answers what was\n"
    "taken and exits 0. One line per request is logged on standard error.\n"
    "\n"
    "Exit status: 0 stopped by a signal, 2 usage error, 3 cannot listen or start workers.\n"
    "\n"
    "Example:\n"
    "  kelvocluster-server --port 8080 &\n"
    "  curl -s localhost:8080/v1/cluster -H 'Content-Type: application/json' \\\n"
    "       -d '{\"documents\": [{\"id\": \"a\", \"text\": \"...\"}]}'\n";

}  // namespace

int ParseServerCommandLine(int argc, char** argv, ServerOptions* options) {
  CLI::App app(kDescription, "kelvocluster-server");
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("kelvocluster-server ") + KELVO_TOOL_VERSION);
  app.add_option("--host", options->host, "Address to listen on")->capture_default_str();
  app.add_option("--port", options->port, "Port to listen on; 0 picks a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--workers", options->workers, "Worker processes (default: one per core)")
      ->check(CLI::Range(1, 1024));
  app.add_option("--queue", options->queue, "Requests that may wait for a worker")
      ->check(CLI::Range(0, 100000))
      ->capture_default_str();
  app.add_option("--timeout", options->timeoutSeconds,
                 "Seconds a worker may spend on one request before it is stopped (504)")
      ->check(CLI::Range(0.001, 86400.0))
      ->capture_default_str();
  app.add_option("--max-body-bytes", options->maxBodyBytes, "Largest request body (413)")
      ->check(CLI::Range(size_t{1}, size_t{1} << 31))
      ->capture_default_str();
  app.add_option("--max-documents", options->limits.maxDocuments,
                 "Most documents per request (413)")
      ->check(CLI::Range(size_t{1}, size_t{10000000}))
      ->capture_default_str();
  app.add_option("--max-document-bytes", options->limits.maxDocumentBytes,
                 "Largest text in bytes after conversion to GB18030 (413); at most the "
                 "library's 720000")
      ->check(CLI::Range(size_t{1}, kLibraryTextLimit))
      ->capture_default_str();
  app.add_option("--threads", options->threads,
                 "HTTP threads, one per open connection; more connections wait for one "
                 "(default: 256, or workers + queue + 16 when more)")
      ->check(CLI::Range(1, 100000));
  app.add_option("--lexicon", options->lexicon,
                 "Folder with Dict.pdat, Dict.wordlist and stop.ung (default: $KELVO_LEXICON, "
                 "else the build's or the installed default lexicon)")
      ->type_name("DIR");
  // How the server starts its workers; no option for people.
  app.add_option("--worker-fd", options->workerFd)->group("");
  for (CLI::Option* option : app.get_options()) {
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : kExitUsage;
  }
  if (options->workers == 0) {
    options->workers = static_cast<int>(std::thread::hardware_concurrency());
    if (options->workers < 1) options->workers = 1;
  }
  if (options->threads == 0) {
    options->threads =
        std::max(kMinDefaultThreads, options->workers + static_cast<int>(options->queue) + 16);
  }
  return -1;
}

}  // namespace kelvocluster_server
