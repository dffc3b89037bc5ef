// Reads HTTP/1.1 requests from a connection's bytes as they arrive, strictly
// (RFC 9112): CRLF line ends only, token methods and field names, no
// folded lines, one Content-Length (repeats must agree), Transfer-Encoding
// only "chunked" and never with a Content-Length, a Host on HTTP/1.1. The
// head is limited in bytes and in fields (431); a body over the limit is
// refused as soon as its length is known (413). Every refusal names its
// status and reason; the connection ends after it, since its framing can no
// longer be trusted.
#ifndef KELVOCLUSTER_SERVER_HTTPREQUESTPARSER_H_
#define KELVOCLUSTER_SERVER_HTTPREQUESTPARSER_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "HttpMessage.h"

namespace kelvocluster_server {

struct HttpLimits {
  size_t maxHeaderBytes = 16384;  // the request line, the fields and a chunked body's trailer
  size_t maxHeaderFields = 100;   // field lines in the head
  uint64_t maxBodyBytes = 64u << 20;
};

class HttpRequestParser {
 public:
  enum class State {
    kHead,    // reading the head
    kBody,    // the head is read; reading the body
    kDone,    // a whole request is read: request()
    kFailed,  // refused: errorStatus(), errorMessage()
  };

  explicit HttpRequestParser(const HttpLimits& limits) : limits_(&limits) {}

  // Takes what it can use from the front of `*input` (erasing it) and says
  // where the request stands. After kDone or kFailed it takes nothing until
  // Reset.
  State Parse(std::string* input);
  // Ready for the next request on the same connection.
  void Reset();

  State state() const { return state_; }
  // Whether any byte of this request has come (a connection idle between
  // requests has none).
  bool started() const { return started_; }
  HttpRequest& request() { return request_; }
  int errorStatus() const { return errorStatus_; }
  const std::string& errorMessage() const { return errorMessage_; }
  // The body bytes received so far.
  uint64_t bodyReceived() const { return request_.body.size(); }

 private:
  bool ScanHead(const std::string& input, size_t* end);
  bool ReadHead(const std::string& head);
  bool ReadRequestLine(const std::string& line);
  bool ReadField(const std::string& line);
  bool Frame();
  // Reads body bytes from `input` at `*at`; false when it failed.
  bool ReadBody(const std::string& input, size_t* at);
  bool ReadChunked(const std::string& input, size_t* at);
  bool Fail(int status, std::string message);

  enum class Chunk { kSize, kData, kDataEnd, kTrailer };

  const HttpLimits* limits_;
  State state_ = State::kHead;
  bool started_ = false;
  size_t scanned_ = 0;     // head bytes already looked at
  size_t fieldLines_ = 0;  // field lines seen while scanning
  HttpRequest request_;
  bool chunked_ = false;
  uint64_t length_ = 0;  // the Content-Length, when not chunked
  Chunk chunk_ = Chunk::kSize;
  uint64_t chunkLeft_ = 0;   // bytes of the current chunk still to come
  std::string line_;         // a chunk-size or trailer line being read
  size_t trailerBytes_ = 0;  // bytes of the trailer so far
  int errorStatus_ = 0;
  std::string errorMessage_;
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_HTTPREQUESTPARSER_H_
