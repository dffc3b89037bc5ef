/*
 * Turns requests and replies into bytes and back, and moves frames over a blocking socket.
 * PayloadWriter and PayloadReader carry the Encode and Decode pairs, which must handle the same
 * fields in the same order. A receiver takes the header first and then exactly the number of bytes
 * it gives, since one byte too few or too many would misplace every later frame.
 */
#include "WireFormat.h"

#include <errno.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvocluster_server {

namespace {

// The lowest byte goes first whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01 00
// 00.
void PutLittleEndian(uint64_t value, int bytes, std::string* out) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

uint64_t GetLittleEndian(const char* bytes, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    // Where char is signed, a byte such as 0x80 is negative; going through unsigned char keeps it
    // 128 and leaves the higher bytes alone.
    value |= uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return value;
}

// Reads exactly `size` bytes. `*got` tells how many arrived before a failure.
bool ReadExactly(int fd, char* buffer, size_t size, size_t* got, std::string* error) {
  *got = 0;
  // read may deliver less than asked, so the loop goes on until the buffer is full; a call
  // interrupted by a signal (EINTR) is repeated.
  while (*got < size) {
    const ssize_t n = read(fd, buffer + *got, size - *got);
    if (n > 0) {
      *got += static_cast<size_t>(n);
    } else if (n == 0) {
      *error = "the other side closed the connection";
      return false;
    } else if (errno != EINTR) {
      *error = strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace

void PayloadWriter::U32(uint32_t value) { PutLittleEndian(value, 4, &payload_); }
void PayloadWriter::U64(uint64_t value) { PutLittleEndian(value, 8, &payload_); }
void PayloadWriter::Bytes(const std::string& bytes) {
  U64(bytes.size());
  payload_ += bytes;
}

bool PayloadReader::Take(size_t size, const char** bytes) {
  // at_ never passes the payload's end, so this subtraction cannot wrap, while at_ + size could
  // overflow for a huge size.
  if (!ok_ || payload_.size() - at_ < size) {
    ok_ = false;
    return false;
  }
  *bytes = payload_.data() + at_;
  at_ += size;
  return true;
}

bool PayloadReader::U32(uint32_t* value) {
  const char* bytes = nullptr;
  if (!Take(4, &bytes)) return false;
  *value = static_cast<uint32_t>(GetLittleEndian(bytes, 4));
  return true;
}

bool PayloadReader::U64(uint64_t* value) {
  const char* bytes = nullptr;
  if (!Take(8, &bytes)) return false;
  *value = GetLittleEndian(bytes, 8);
  return true;
}

bool PayloadReader::Bytes(std::string* out) {
  uint64_t size = 0;
  const char* bytes = nullptr;
  // The size is compared before the cast, so a 64-bit length cannot shrink into a small size_t on
  // a 32-bit platform. That comparison can fail without Take being called, which is why ok_ is
  // cleared here as well.
  if (!U64(&size) || size > payload_.size() || !Take(static_cast<size_t>(size), &bytes)) {
    ok_ = false;
    return false;
  }
  out->assign(bytes, static_cast<size_t>(size));
  return true;
}

std::string EncodeWorkPrefix(const ClusterWork& work) {
  PayloadWriter writer;
  writer.U64(work.limits.maxDocuments);
  writer.U64(work.limits.maxDocumentBytes);
  writer.U64(work.bodySize());
  return writer.Take();
}

bool DecodeWorkPrefix(const std::string& prefix, uint64_t payloadSize, RequestLimits* limits,
                      uint64_t* bodySize) {
  PayloadReader reader(prefix);
  uint64_t documents = 0;
  uint64_t bytes = 0;
  // The body must be all the rest of the frame: a payload of 124 bytes needs a body size of 100.
  // Testing payloadSize against the prefix first keeps the subtraction from wrapping. On false,
  // *bodySize may already be changed, but limits is not.
  if (!reader.U64(&documents) || !reader.U64(&bytes) || !reader.U64(bodySize) || !reader.AtEnd() ||
      payloadSize < kWorkPrefixSize || *bodySize != payloadSize - kWorkPrefixSize) {
    return false;
  }
  limits->maxDocuments = static_cast<size_t>(documents);
  limits->maxDocumentBytes = static_cast<size_t>(bytes);
  return true;
}

std::string EncodeReply(const ClusterReply& reply) {
  PayloadWriter writer;
  writer.U32(reply.status);
  writer.U64(reply.documents);
  writer.Bytes(reply.body);
  return writer.Take();
}

bool DecodeReply(const std::string& payload, ClusterReply* reply) {
  PayloadReader reader(payload);
  // Fields are filled as they are read, so on false the reply may be partly changed. AtEnd refuses
  // extra bytes after the body.
  return reader.U32(&reply->status) && reader.U64(&reply->documents) &&
         reader.Bytes(&reply->body) && reader.AtEnd();
}

std::string FrameHeader(FrameKind kind, uint64_t size) {
  std::string header;
  PutLittleEndian(static_cast<uint32_t>(kind), 4, &header);
  PutLittleEndian(size, 8, &header);
  return header;
}

bool ParseFrameHeader(const char* header, FrameKind* kind, uint64_t* size) {
  *kind = static_cast<FrameKind>(GetLittleEndian(header, 4));
  *size = GetLittleEndian(header + 4, 8);
  // The kind is not checked, so a number outside FrameKind passes through and the caller has to
  // compare it.
  return *size <= kMaxFramePayload;
}

bool WriteFrame(int fd, FrameKind kind, const std::string& payload, std::string* error) {
  const std::string header = FrameHeader(kind, payload.size());
  for (const std::string* part : {&header, &payload}) {
    size_t at = 0;
    while (at < part->size()) {
      // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE, which ends a process
      // by default; this way it comes back as an error. send may take only a part, so the loop
      // continues from at.
      const ssize_t n = send(fd, part->data() + at, part->size() - at, MSG_NOSIGNAL);
      if (n > 0) {
        at += static_cast<size_t>(n);
      } else if (n < 0 && errno != EINTR) {
        *error = strerror(errno);
        return false;
      }
    }
  }
  return true;
}

bool ReadFrameHeader(int fd, FrameKind* kind, uint64_t* size, std::string* error) {
  char header[kFrameHeaderSize];
  size_t got = 0;
  if (!ReadExactly(fd, header, sizeof header, &got, error)) {
    // An empty error marks a close between frames, which RunWorker turns into exit status 0. After
    // even one header byte the text stays and the socket counts as broken. The comparison relies
    // on the exact text ReadExactly sets.
    if (got == 0 && *error == "the other side closed the connection") error->clear();
    return false;
  }
  if (!ParseFrameHeader(header, kind, size)) {
    *error = "a frame longer than the limit";
    return false;
  }
  return true;
}

bool ReadFrameBytes(int fd, char* into, size_t size, std::string* error) {
  size_t got = 0;
  return ReadExactly(fd, into, size, &got, error);
}

}  // namespace kelvocluster_server
