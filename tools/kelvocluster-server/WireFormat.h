// The messages between the HTTP process and its worker processes, over a
// Unix stream socket. Each message is a frame: a 4-byte kind, an 8-byte
// payload length (both little-endian) and the payload. Payloads are made of
// fixed-size integers and length-prefixed byte strings; a reader checks
// every length against what is left, so a short or damaged frame is an
// error, never an out-of-bounds read.
#ifndef KELVOCLUSTER_SERVER_WIREFORMAT_H_
#define KELVOCLUSTER_SERVER_WIREFORMAT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "ClusterRequest.h"

namespace kelvocluster_server {

// What a frame carries.
enum class FrameKind : uint32_t {
  kReady = 1,    // worker -> server: started; payload its working directory
  kFailed = 2,   // worker -> server: cannot start; payload the reason
  kRequest = 3,  // server -> worker: a ClusterWork
  kReply = 4,    // worker -> server: a ClusterReply
};

// The most bytes a frame's payload may have: a body of the largest
// --max-body-bytes (2 GiB) with its request's prefix.
constexpr uint64_t kMaxFramePayload = (uint64_t{1} << 31) + 4096;

// A request as a worker runs it: the body (UTF-8 JSON, not yet read, but
// whole: the HTTP side collects it before a worker sees it), and the
// limits it is read with.
struct ClusterWork {
  RequestLimits limits;
  std::string body;
  uint64_t bodySize() const { return body.size(); }
};

// A worker's answer: an HTTP status, the number of documents the request
// held (for the log and the metrics), and the JSON body.
struct ClusterReply {
  uint32_t status = 0;
  uint64_t documents = 0;
  std::string body;
};

// Appends fixed-size integers and byte strings to a payload.
class PayloadWriter {
 public:
  void U32(uint32_t value);
  void U64(uint64_t value);
  void Bytes(const std::string& bytes);  // its length as U64, then the bytes
  const std::string& payload() const { return payload_; }
  std::string Take() { return std::move(payload_); }

 private:
  std::string payload_;
};

// Reads what PayloadWriter wrote. Every read returns false, and the reader
// stays failed, when the payload is too short.
class PayloadReader {
 public:
  explicit PayloadReader(const std::string& payload) : payload_(payload) {}
  bool U32(uint32_t* value);
  bool U64(uint64_t* value);
  bool Bytes(std::string* bytes);
  // True when everything was read and nothing is left.
  bool AtEnd() const { return ok_ && at_ == payload_.size(); }

 private:
  bool Take(size_t size, const char** bytes);
  const std::string& payload_;
  size_t at_ = 0;
  bool ok_ = true;
};

// A request's payload is EncodeWorkPrefix(work) (kWorkPrefixSize bytes)
// followed by the body, sent in parts so that the body is not copied.
constexpr size_t kWorkPrefixSize = 24;
std::string EncodeWorkPrefix(const ClusterWork& work);
// Reads a request's prefix; false unless it is whole and its body length
// fits a payload of `payloadSize` bytes.
bool DecodeWorkPrefix(const std::string& prefix, uint64_t payloadSize, RequestLimits* limits,
                      uint64_t* bodySize);
std::string EncodeReply(const ClusterReply& reply);
bool DecodeReply(const std::string& payload, ClusterReply* reply);

// The 12-byte frame header for a payload of `size` bytes.
std::string FrameHeader(FrameKind kind, uint64_t size);
// Splits a 12-byte header. False when the length is over kMaxFramePayload.
bool ParseFrameHeader(const char* header, FrameKind* kind, uint64_t* size);
constexpr size_t kFrameHeaderSize = 12;

// Blocking frame I/O for the worker's side of the socket. False, with the
// reason in `*error`, on a short read or write; `*error` is empty when the
// other side closed the socket before a new frame began.
bool WriteFrame(int fd, FrameKind kind, const std::string& payload, std::string* error);
// A frame is read in parts: the header, then the payload's bytes as they
// are wanted (exactly `size` of them into `into`).
bool ReadFrameHeader(int fd, FrameKind* kind, uint64_t* size, std::string* error);
bool ReadFrameBytes(int fd, char* into, size_t size, std::string* error);

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_WIREFORMAT_H_
