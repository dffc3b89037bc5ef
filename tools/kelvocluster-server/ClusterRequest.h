// Reads the body of POST /v1/cluster:
//   {"documents": [{"id": "a", "text": "..."}, ...],
//    "options": {"maxClusters": 1000, "maxDocs": 200,
//                "overview": {"topics": 6, "minTopicSize": 0}}}
// and turns it into the work a worker runs: texts and ids converted from
// UTF-8 to GB18030 as the command-line tool converts them. Everything is
// checked before any of it is used; the first problem found is the answer,
// with the HTTP status to give and a message that names the field.
#ifndef KELVOCLUSTER_SERVER_CLUSTERREQUEST_H_
#define KELVOCLUSTER_SERVER_CLUSTERREQUEST_H_

#include <cstddef>
#include <string>

#include "WireFormat.h"

namespace kelvocluster_server {

// What a request may hold.
struct RequestLimits {
  size_t maxDocuments = 50000;        // documents per request
  size_t maxDocumentBytes = 720000;   // bytes of one text after conversion (the library's limit)
};

// The listing limits when a request names none (the command-line tool's).
constexpr int kDefaultMaxClusters = 1000;
constexpr int kDefaultMaxDocs = 200;
// The longest id, in bytes.
constexpr size_t kMaxIdBytes = 1024;
// The most topics an overview may ask for.
constexpr int kMaxTopics = 1000;

// The outcome of reading a request: ok, or the status and message to answer.
class RequestStatus {
 public:
  RequestStatus() = default;
  RequestStatus(int status, std::string message) : status_(status), message_(std::move(message)) {}
  bool ok() const { return status_ == 0; }
  int status() const { return status_; }              // 400 or 413; 0 when ok
  const std::string& error() const { return message_; }  // UTF-8

 private:
  int status_ = 0;
  std::string message_;
};

// Fills `*work` from `body`. `*work` is unspecified when the status is not ok.
RequestStatus ParseClusterRequest(const std::string& body, const RequestLimits& limits,
                                  ClusterWork* work);

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_CLUSTERREQUEST_H_
