/*
 * Turns the bytes buffered for one connection into one request at a time, resuming across calls
 * wherever the input broke off. Parse drives it: ScanHead looks for the end of the head, ReadHead
 * splits it into the request line and the fields, Frame decides how the body is delimited, and
 * ReadBody or ReadChunked collects it. They share state_, which Fail sets to kFailed, so a helper
 * returning false has already recorded the answer. The caller may only append to its buffer
 * between calls, and must call Reset before the next request.
 */
#include "HttpRequestParser.h"

#include <algorithm>

namespace kelvocluster_server {

namespace {

// The longest chunk-size line (with its extensions).
constexpr size_t kMaxChunkLine = 1024;

bool IsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  for (const char* p = "!#$%&'*+-.^_`|~"; *p != '\0'; ++p) {
    if (c == static_cast<unsigned char>(*p)) return true;
  }
  return false;
}

bool IsToken(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!IsTokenChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string TrimSpace(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

// A decimal length of at most 19 digits; false when it is not one.
bool ParseLength(const std::string& text, uint64_t* value) {
  // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits; a twentieth could
  // overflow n.
  if (text.empty() || text.size() > 19) return false;
  uint64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = n;
  return true;
}

}  // namespace

// Replaces all state with a fresh parser on the same limits. Only the pointer to the limits is
// kept, so they must outlive the parser. Bytes of a following request stay in the caller's buffer.
void HttpRequestParser::Reset() { *this = HttpRequestParser(*limits_); }

// Returns false so that a check can refuse and leave in one statement. The state holds until
// Reset, because Parse acts only on kHead and kBody.
bool HttpRequestParser::Fail(int status, std::string message) {
  state_ = State::kFailed;
  errorStatus_ = status;
  errorMessage_ = std::move(message);
  return false;
}

HttpRequestParser::State HttpRequestParser::Parse(std::string* input) {
  if (state_ == State::kHead) {
    // Empty lines before a request are passed over.
    size_t skip = 0;
    while (!started_ && skip + 1 < input->size() && (*input)[skip] == '\r' &&
           (*input)[skip + 1] == '\n') {
      skip += 2;
    }
    if (skip > 0) input->erase(0, skip);
    // A lone CR may be the first half of another empty line, so it is left in place and does not
    // yet count as a started request.
    if (input->empty() || (!started_ && input->size() == 1 && (*input)[0] == '\r')) return state_;
    // From here on the server applies its head timeout instead of its idle timeout.
    started_ = true;
    size_t end = 0;
    if (!ScanHead(*input, &end)) return state_;
    // The head is not complete: nothing is erased, since scanned_ counts from the front of this
    // same buffer.
    if (end == 0) return state_;
    const std::string head = input->substr(0, end);
    input->erase(0, end);
    if (!ReadHead(head) || !Frame()) return state_;
    state_ = State::kBody;
  }
  // Not an else: a body that came along with the head is read in the same call, and a request with
  // no body gets to kDone here without waiting for more input.
  if (state_ == State::kBody) {
    size_t at = 0;
    const bool ok = ReadBody(*input, &at);
    // Erased before the result is looked at, so consumed bytes go even on failure; what follows a
    // finished body stays for the next request.
    input->erase(0, at);
    if (!ok) return state_;
  }
  return state_;
}

// Looks for the empty line that ends the head, checking line ends and the
// limits on the way; `*end` is the head's length with it, 0 while it has
// not come.
bool HttpRequestParser::ScanHead(const std::string& input, size_t* end) {
  const size_t most = std::min(input.size(), limits_->maxHeaderBytes + 1);
  for (size_t i = scanned_; i < most; ++i) {
    const char c = input[i];
    if (c == '\n') {
      if (i == 0 || input[i - 1] != '\r') return Fail(400, "a line of the head ends without CR");
      // This LF closes an empty line when the one before it is two bytes back, as in "\r\n\r\n",
      // where i is 3 and input[1] is the earlier LF.
      if (i >= 3 && input[i - 2] == '\n') {
        *end = i + 1;
        return true;
      }
      // The extra one is for the request line, which is counted here too: with a limit of 100, the
      // 102nd line end is refused.
      if (++fieldLines_ > limits_->maxHeaderFields + 1) {
        return Fail(431, "the request has more than " + std::to_string(limits_->maxHeaderFields) +
                             " header fields");
      }
    } else if (i > 0 && input[i - 1] == '\r') {
      return Fail(400, "a CR in the head is not followed by LF");
    } else if (c == '\0') {
      return Fail(400, "the head holds a NUL byte");
    }
  }
  // The next call goes on from here instead of rescanning. The look back at input[i - 1] still
  // works across the break, because earlier bytes remain in the buffer.
  scanned_ = most;
  // Tested only when no end was found, so body bytes that arrive behind a short head do not count
  // against it.
  if (input.size() > limits_->maxHeaderBytes) {
    return Fail(431, "the request head is over the limit of " +
                         std::to_string(limits_->maxHeaderBytes) + " bytes");
  }
  *end = 0;
  return true;
}

bool HttpRequestParser::ReadHead(const std::string& head) {
  size_t at = head.find("\r\n");
  if (!ReadRequestLine(head.substr(0, at))) return false;
  at += 2;
  // Stops at the final empty line. For "GET / HTTP/1.1\r\nHost: a\r\n\r\n" (27 bytes) `at` goes
  // from 16 to 25, and 25 + 2 is not below 27.
  while (at + 2 < head.size()) {
    const size_t next = head.find("\r\n", at);
    if (!ReadField(head.substr(at, next - at))) return false;
    at = next + 2;
  }
  return true;
}

bool HttpRequestParser::ReadRequestLine(const std::string& line) {
  const size_t first = line.find(' ');
  const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
  // Exactly two spaces are accepted, so a doubled space or one inside the target is refused rather
  // than guessed at.
  if (second == std::string::npos || line.find(' ', second + 1) != std::string::npos) {
    return Fail(400, "the request line is not a method, a target and a version");
  }
  request_.method = line.substr(0, first);
  request_.target = line.substr(first + 1, second - first - 1);
  const std::string version = line.substr(second + 1);
  if (!IsToken(request_.method)) return Fail(400, "the request method is not a token");
  if (request_.target.empty()) return Fail(400, "the request target is empty");
  for (const char c : request_.target) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f)
      return Fail(400, "the request target holds a byte not allowed");
  }
  // The size is tested first, which keeps the fixed indexes below in range.
  if (version.size() != 8 || version.compare(0, 5, "HTTP/") != 0 || version[6] != '.' ||
      version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9') {
    return Fail(400, "the request's HTTP version is malformed");
  }
  if (version[5] != '1') return Fail(505, "only HTTP/1.0 and HTTP/1.1 are served");
  request_.minorVersion = version[7] - '0';
  std::string path = request_.target;
  // The absolute form (as sent to a proxy) names the same path.
  if (path.compare(0, 7, "http://") == 0 || path.compare(0, 8, "https://") == 0) {
    const size_t slash = path.find('/', path.find("//") + 2);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  request_.path = path.substr(0, path.find('?'));
  // A path from the root, or "*" (asking about the server, with OPTIONS).
  const bool asterisk = request_.target == "*" && request_.method == "OPTIONS";
  // "*" with any method but OPTIONS fails here, as does a bare "host:port".
  if (!asterisk && request_.path.compare(0, 1, "/") != 0) {
    return Fail(400, "the request target is not a path from the root");
  }
  return true;
}

bool HttpRequestParser::ReadField(const std::string& line) {
  if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
    return Fail(400, "a header field is folded onto a second line");
  }
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return Fail(400, "a header line has no colon");
  const std::string name = line.substr(0, colon);
  // This also refuses a space before the colon: "Host : a" gives the name "Host ", and a space is
  // no token character.
  if (!IsToken(name)) return Fail(400, "a header field's name is not a token");
  const std::string value = TrimSpace(line.substr(colon + 1));
  for (const char c : value) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      return Fail(400, "a header field's value holds a control byte");
    }
  }
  // Frame compares names in lower case. Repeated fields are all kept, in order, so that it can
  // detect conflicts.
  request_.fields.emplace_back(Lower(name), value);
  return true;
}

// How the body is framed, from the fields.
bool HttpRequestParser::Frame() {
  bool hasLength = false;
  bool hasHost = false;
  bool hasEncoding = false;
  std::string codings;
  // Fields come in any order, so the loop mostly gathers, and combinations are judged after it.
  for (const auto& field : request_.fields) {
    if (field.first == "host") {
      if (hasHost) return Fail(400, "the request has two Host fields");
      hasHost = true;
    } else if (field.first == "content-length") {
      // A list of the same length ("5, 5") is one length; any other is not.
      size_t at = 0;
      // With <= an empty last item is still seen: "5," has size 2, `at` becomes 2, and the empty
      // piece is refused as no length.
      while (at <= field.second.size()) {
        const size_t comma = std::min(field.second.find(',', at), field.second.size());
        uint64_t value = 0;
        if (!ParseLength(TrimSpace(field.second.substr(at, comma - at)), &value)) {
          return Fail(400, "the Content-Length is not a length");
        }
        if (hasLength && value != length_) {
          return Fail(400, "the request has Content-Length fields that disagree");
        }
        hasLength = true;
        length_ = value;
        at = comma + 1;
      }
    } else if (field.first == "transfer-encoding") {
      hasEncoding = true;
      codings += (codings.empty() ? "" : ",") + field.second;
    } else if (field.first == "connection") {
      const std::string value = Lower(field.second);
      if (value.find("close") != std::string::npos) request_.keepAlive = false;
      if (request_.minorVersion == 0 && value.find("keep-alive") != std::string::npos) {
        request_.keepAlive = true;
      }
    }
  }
  if (request_.minorVersion == 0 &&
      Lower(request_.Field("connection")).find("keep-alive") == std::string::npos) {
    request_.keepAlive = false;
  }
  if (request_.minorVersion == 1 && !hasHost) return Fail(400, "the request has no Host field");
  if (hasEncoding) {
    if (request_.minorVersion == 0) return Fail(400, "HTTP/1.0 has no Transfer-Encoding");
    if (hasLength) return Fail(400, "the request has both Transfer-Encoding and Content-Length");
    // Repeated fields were joined with commas, so "chunked" sent twice becomes "chunked,chunked"
    // and is refused.
    if (TrimSpace(Lower(codings)) != "chunked") {
      return Fail(501, "the transfer coding \"" + codings + "\" is not supported; only chunked is");
    }
    // The total is not known yet, so ReadChunked checks the body limit at each chunk size instead.
    chunked_ = true;
    return true;
  }
  if (length_ > limits_->maxBodyBytes) {
    return Fail(413, "the request body is over the limit of " +
                         std::to_string(limits_->maxBodyBytes) + " bytes");
  }
  return true;
}

bool HttpRequestParser::ReadBody(const std::string& input, size_t* at) {
  if (chunked_) return ReadChunked(input, at);
  std::string& body = request_.body;
  // Cannot wrap below zero, since no more than `left` is ever appended.
  const uint64_t left = length_ - body.size();
  const size_t take = static_cast<size_t>(std::min<uint64_t>(left, input.size()));
  // Room grows with what has come, never with what the client only says.
  if (body.size() + take > body.capacity()) {
    // Doubling keeps recopying rare, and length_ caps it: with 400 bytes full, 64 more coming and
    // a length of 1000, it reserves 800.
    body.reserve(static_cast<size_t>(
        std::min<uint64_t>(length_, std::max<uint64_t>(body.capacity() * 2, body.size() + take))));
  }
  body.append(input, 0, take);
  *at = take;
  if (body.size() == length_) state_ = State::kDone;
  return true;
}

bool HttpRequestParser::ReadChunked(const std::string& input, size_t* at) {
  std::string& body = request_.body;
  while (*at < input.size()) {
    // chunkLeft_ is above zero in this state, because a chunk of size 0 goes to the trailer
    // instead.
    if (chunk_ == Chunk::kData) {
      const size_t take = static_cast<size_t>(std::min<uint64_t>(chunkLeft_, input.size() - *at));
      body.append(input, *at, take);
      *at += take;
      chunkLeft_ -= take;
      if (chunkLeft_ == 0) chunk_ = Chunk::kDataEnd;
      continue;
    }
    // A line: the chunk's size, the end of its data, or the trailer's.
    const char c = input[(*at)++];
    // Kept in a member because a line may be split between two calls.
    line_ += c;
    // Counts the whole trailer, not one line, so many short lines cannot get past the limit.
    if (chunk_ == Chunk::kTrailer && ++trailerBytes_ > limits_->maxHeaderBytes) {
      return Fail(431, "the chunked body's trailer is over the limit of " +
                           std::to_string(limits_->maxHeaderBytes) + " bytes");
    }
    if (line_.size() > kMaxChunkLine && chunk_ != Chunk::kTrailer) {
      return Fail(400, "a chunk-size line is too long");
    }
    if (c != '\n') continue;
    if (line_.size() < 2 || line_[line_.size() - 2] != '\r') {
      return Fail(400, "a line of the chunked body ends without CR");
    }
    const std::string line = line_.substr(0, line_.size() - 2);
    line_.clear();
    if (chunk_ == Chunk::kDataEnd) {
      // For "3\r\nabcd\r\n" the data is "abc" and the line left here is "d", which is refused.
      if (!line.empty()) return Fail(400, "a chunk is longer than its size");
      chunk_ = Chunk::kSize;
    } else if (chunk_ == Chunk::kSize) {
      // Extensions after ';' are ignored: "1A;x" gives the digits "1A", and 1 * 16 + 10 is 26.
      const std::string digits = TrimSpace(line.substr(0, line.find(';')));
      uint64_t size = 0;
      // Fifteen hex digits are 60 bits, so `size` cannot overflow.
      if (digits.empty() || digits.size() > 15) return Fail(400, "a chunk size is malformed");
      for (const char d : digits) {
        const int v = d >= '0' && d <= '9'                     ? d - '0'
                      : (d | 0x20) >= 'a' && (d | 0x20) <= 'f' ? (d | 0x20) - 'a' + 10
                                                               : -1;
        if (v < 0) return Fail(400, "a chunk size is malformed");
        size = size * 16 + static_cast<uint64_t>(v);
      }
      // Written as a subtraction so that a huge size cannot wrap a sum. The body never exceeds the
      // limit, since every earlier chunk passed this same test before its data was read.
      if (size > limits_->maxBodyBytes - body.size()) {
        return Fail(413, "the request body is over the limit of " +
                             std::to_string(limits_->maxBodyBytes) + " bytes");
      }
      if (size == 0) {
        chunk_ = Chunk::kTrailer;
      } else {
        chunkLeft_ = size;
        chunk_ = Chunk::kData;
      }
    } else if (line.empty()) {  // the trailer's end
      // Trailer lines that are not empty are dropped and never join request_.fields.
      state_ = State::kDone;
      return true;
    }
  }
  // The input ran out in mid-body: state_ is still kBody, and chunk_, chunkLeft_ and line_ hold
  // the place for the next call.
  return true;
}

}  // namespace kelvocluster_server
