/*
 * Describes the server's options to CLI11 and parses the arguments straight into the caller's
 * ServerOptions. Each visible option is bound to a field, so the value the field holds beforehand
 * is the default, and range checks turn a bad value into a usage error before anything starts.
 * After parsing, a worker count not given is taken from the machine. The result is -1 to go on, or
 * an exit status when the parser has already printed help, the version or an error.
 */
#include "ServerCommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <thread>

#ifndef KELVO_TOOL_VERSION
// Used when the build does not define the version, so that --version still prints something.
#define KELVO_TOOL_VERSION "unknown"
#endif

namespace kelvocluster_server {

namespace {

constexpr char kDescription[] =
    "Serves KelvoCluster over HTTP: POST /v1/cluster takes documents as JSON and answers\n"
    "their clusters as JSON; GET / is a page to paste or drop texts and look at the result.";

// Printed after the list of options in --help. The exit statuses are written out by hand, so a
// change to kExitUsage has to be repeated here.
constexpr char kFooter[] =
    "Routes: POST /v1/cluster, GET /openapi.json (the API's description), GET /healthz,\n"
    "GET /metrics (Prometheus text), GET / (the page); OPTIONS on each.\n"
    "\n"
    "One event-loop thread holds every connection, so slow or idle clients stop no one;\n"
    "a request reaches a worker only once it is whole, within --header-timeout and\n"
    "--body-timeout at --min-body-rate. Strict HTTP/1.1: framing errors end the\n"
    "connection. Behind a reverse proxy, give it limits no looser than these.\n"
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
  // A reference, not a copy: the transport's options below write through it into `*options`.
  HttpServerOptions& http = options->http;
  // capture_default_str puts the field's present value into the help text, so a default changed in
  // the struct shows up there by itself.
  app.add_option("--host", http.host, "Address to listen on")->capture_default_str();
  app.add_option("--port", http.port, "Port to listen on; 0 picks a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  // The range applies only to a value that is given, so 0 can still mean "not given" and is
  // replaced after parsing. For that reason no default is captured; the help text explains it in
  // words.
  app.add_option("--workers", options->workers, "Worker processes (default: one per core)")
      ->check(CLI::Range(1, 1024));
  app.add_option("--queue", options->queue,
                 "Requests that may wait for a worker; 0 takes a request only when a worker "
                 "is free")
      ->check(CLI::Range(0, 100000))
      ->capture_default_str();
  app.add_option("--timeout", options->timeoutSeconds,
                 "Seconds a worker may spend on one request before it is stopped (504)")
      ->check(CLI::Range(0.001, 86400.0))
      ->capture_default_str();
  // The upper bound is 2^31, or 2147483648 bytes. Both bounds are spelled as uint64_t because
  // CLI::Range takes two values of one type.
  app.add_option("--max-body-bytes", http.limits.maxBodyBytes, "Largest request body (413)")
      ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 31))
      ->capture_default_str();
  // At least 256 bytes, so that an ordinary request line still fits, and at most 2^20, or 1048576.
  app.add_option("--max-header-bytes", http.limits.maxHeaderBytes,
                 "Largest request head: its request line and header fields (431)")
      ->check(CLI::Range(size_t{256}, size_t{1} << 20))
      ->capture_default_str();
  app.add_option("--max-headers", http.limits.maxHeaderFields,
                 "Most header fields in a request (431)")
      ->check(CLI::Range(size_t{1}, size_t{10000}))
      ->capture_default_str();
  app.add_option("--max-connections", http.maxConnections,
                 "Most client connections open at once; more are answered 503 (at most the "
                 "descriptor limit allows)")
      ->check(CLI::Range(size_t{1}, size_t{1000000}))
      ->capture_default_str();
  app.add_option("--header-timeout", http.headerTimeout,
                 "Seconds a request's head may take to arrive (408)")
      ->check(CLI::Range(0.1, 3600.0))
      ->capture_default_str();
  app.add_option("--body-timeout", http.bodyTimeout,
                 "Seconds a request's body may take to arrive (408); the body is received "
                 "whole before a worker sees it")
      ->check(CLI::Range(0.1, 86400.0))
      ->capture_default_str();
  // The bounds are written as doubles to match the field; 0 is within them because it switches the
  // floor off.
  app.add_option("--min-body-rate", http.minBodyRate,
                 "Bytes per second a body must average after its first 2 s (408); 0 for none")
      ->check(CLI::Range(0.0, 1e12))
      ->capture_default_str();
  // The transport's writeTimeout has no option of its own and keeps the value it has in the
  // struct.
  app.add_option("--idle-timeout", http.idleTimeout,
                 "Seconds a kept-alive connection may wait for its next request")
      ->check(CLI::Range(0.1, 86400.0))
      ->capture_default_str();
  // HttpService compares this with the request's Origin field as plain text, so it must be spelled
  // as browsers send it: scheme, host and any port, with no slash at the end.
  app.add_option("--cors-origin", options->corsOrigin,
                 "The origin (e.g. https://app.example.org) whose pages may call the API; "
                 "answered with Access-Control-Allow-Origin; \"*\" for any")
      ->type_name("ORIGIN");
  app.add_option("--max-documents", options->limits.maxDocuments,
                 "Most documents per request (413)")
      ->check(CLI::Range(size_t{1}, size_t{10000000}))
      ->capture_default_str();
  // The upper bound is the library's own limit, so the option can lower what a request may carry
  // but never raise it past what the library takes.
  app.add_option("--max-document-bytes", options->limits.maxDocumentBytes,
                 "Largest text in bytes after conversion to GB18030 (413); at most the "
                 "library's 720000")
      ->check(CLI::Range(size_t{1}, kLibraryTextLimit))
      ->capture_default_str();
  // Once the number of HTTP threads; the transport has one thread now.
  // Accepted so that old command lines still start.
  int threads = 0;
  // The empty group keeps it out of --help. Its value must still parse as an integer, but it goes
  // into a local variable that nothing reads.
  app.add_option("--threads", threads)->group("");
  app.add_option("--lexicon", options->lexicon,
                 "Folder with Dict.pdat, Dict.wordlist and stop.ung (default: $KELVO_LEXICON, "
                 "else the build's or the installed default lexicon)")
      ->type_name("DIR");
  // How the server starts its workers; no option for people.
  app.add_option("--worker-fd", options->workerFd)->group("");
  // By default CLI11 rejects a single-value option given twice. With TakeLast "--port 8080 --port
  // 9090" listens on 9090, so a wrapper script's settings can be overridden by adding to the end.
  // The loop sees only options already added, so new ones belong above it.
  for (CLI::Option* option : app.get_options()) {
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as exceptions too, with code 0. exit prints the fitting
    // text, and its various nonzero codes all become kExitUsage.
    const int code = app.exit(e);
    return code == 0 ? 0 : kExitUsage;
  }
  if (options->workers == 0) {
    // hardware_concurrency may return 0 when the number is unknown; one worker is used then. The
    // 1024 limit of --workers is not applied to this count.
    options->workers = static_cast<int>(std::thread::hardware_concurrency());
    if (options->workers < 1) options->workers = 1;
  }
  // Negative, so it cannot be mistaken for one of the exit statuses returned above.
  return -1;
}

}  // namespace kelvocluster_server
