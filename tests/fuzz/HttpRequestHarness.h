// Fuzz harness of the server's HTTP/1.1 request reader: arbitrary bytes as
// what a client sends on one connection, read as they would arrive whole,
// and again in pieces of sizes taken from the bytes themselves. Both
// readings must give the same requests and the same refusal; a refusal is
// one of the statuses the reader gives (400, 413, 431, 501, 505) with a
// reason; every request read keeps to the limits (a body within its
// limit, no more header fields than allowed), and what it read of the
// bytes never goes past what was given.
#ifndef KELVO_TESTS_FUZZ_HTTPREQUESTHARNESS_H_
#define KELVO_TESTS_FUZZ_HTTPREQUESTHARNESS_H_

#include <algorithm>
#include <string>
#include <vector>

#include "HttpRequestParser.h"
#include "fuzz/FuzzSupport.h"

namespace kelvo_fuzz {

// Small limits, so that the fuzzer reaches them.
inline kelvocluster_server::HttpLimits FuzzHttpLimits() {
  kelvocluster_server::HttpLimits limits;
  limits.maxHeaderBytes = 256;
  limits.maxHeaderFields = 6;
  limits.maxBodyBytes = 64;
  return limits;
}

// What reading a connection's bytes gave: the requests, and how it ended.
struct HttpReading {
  std::vector<std::string> requests;  // each request's parts, joined
  int refusal = 0;                    // the status of a refusal, 0 when none
};

inline std::string Describe(const kelvocluster_server::HttpRequest& r) {
  std::string out = r.method + "\n" + r.target + "\n" + r.path + "\n" +
                    std::to_string(r.minorVersion) + (r.keepAlive ? "k" : "c") + "\n";
  for (const auto& field : r.fields) out += field.first + ":" + field.second + "\n";
  return out + "\n" + r.body;
}

// Reads `bytes` in pieces of the sizes `steps` gives in turn.
inline HttpReading ReadConnection(const std::string& bytes, const std::vector<size_t>& steps) {
  const kelvocluster_server::HttpLimits limits = FuzzHttpLimits();
  kelvocluster_server::HttpRequestParser parser(limits);
  HttpReading out;
  std::string input;
  size_t given = 0;
  size_t step = 0;
  for (;;) {
    const kelvocluster_server::HttpRequestParser::State state = parser.Parse(&input);
    if (state == kelvocluster_server::HttpRequestParser::State::kDone) {
      const kelvocluster_server::HttpRequest& r = parser.request();
      KELVO_FUZZ_CHECK(r.body.size() <= limits.maxBodyBytes);
      KELVO_FUZZ_CHECK(r.fields.size() <= limits.maxHeaderFields);
      KELVO_FUZZ_CHECK(!r.method.empty() && !r.path.empty());
      out.requests.push_back(Describe(r));
      parser.Reset();
      continue;
    }
    if (state == kelvocluster_server::HttpRequestParser::State::kFailed) {
      out.refusal = parser.errorStatus();
      KELVO_FUZZ_CHECK(!parser.errorMessage().empty());
      KELVO_FUZZ_CHECK(out.refusal == 400 || out.refusal == 413 || out.refusal == 431 ||
                       out.refusal == 501 || out.refusal == 505);
      return out;
    }
    // What waits unread never exceeds a head's limit with a piece more.
    KELVO_FUZZ_CHECK(input.size() <= limits.maxHeaderBytes + bytes.size());
    if (given == bytes.size()) return out;
    const size_t piece = std::min(bytes.size() - given, steps[step++ % steps.size()]);
    input.append(bytes, given, piece);
    given += piece;
  }
}

inline void FuzzHttpRequest(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const HttpReading whole = ReadConnection(bytes, {bytes.size() == 0 ? 1 : bytes.size()});
  std::vector<size_t> steps;
  for (size_t i = 0; i < 4 && i < size; ++i) steps.push_back(1 + data[i] % 17);
  if (steps.empty()) steps.push_back(1);
  const HttpReading pieces = ReadConnection(bytes, steps);
  KELVO_FUZZ_CHECK(whole.requests == pieces.requests);
  KELVO_FUZZ_CHECK(whole.refusal == pieces.refusal);
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_HTTPREQUESTHARNESS_H_
