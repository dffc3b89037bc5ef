// Reads the body of POST /v1/cluster:
//   {"documents": [{"id": "a", "title": "...", "text": "..."}, ...],
//    "options": {"maxClusters": 1000, "maxDocs": 200,
//                "overview": {"topics": 6, "minTopicSize": 0},
//                "userWords": ["..."], "stopWords": ["..."]}}
// as a stream of parser events (no document tree is built), handing each
// document on as soon as it is read and checked, with its text and id
// converted from UTF-8 to GB18030 as the command-line tool converts them.
// So the library can take the first documents while the rest is still
// being read. The first problem found ends the reading, with the HTTP status
// to give and a message that names the field.
#ifndef KELVOCLUSTER_SERVER_CLUSTERREQUEST_H_
#define KELVOCLUSTER_SERVER_CLUSTERREQUEST_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kelvocluster_server {

// What a request may hold.
struct RequestLimits {
  size_t maxDocuments = 50000;       // documents per request
  size_t maxDocumentBytes = 720000;  // bytes of one text after conversion (the library's limit)
};

// The listing limits when a request names none (the command-line tool's).
constexpr int kDefaultMaxClusters = 1000;
constexpr int kDefaultMaxDocs = 200;
// The longest id, in bytes.
constexpr size_t kMaxIdBytes = 1024;
// The most topics an overview may ask for.
constexpr int kMaxTopics = 1000;
// The most own words or stop words a request may name, each, and the
// longest word, in bytes.
constexpr size_t kMaxWords = 100000;
constexpr size_t kMaxWordBytes = 256;

// The request's options.
struct RequestOptions {
  int maxClusters = kDefaultMaxClusters;  // clusters listed
  int maxDocs = kDefaultMaxDocs;          // documents listed per cluster
  int overviewTopics = -1;  // -1: no overview; 0: the overview chooses; else about this many
  int minTopicSize = 0;     // the overview's smallest topic; 0 for its default
  std::vector<std::string> userWords;  // UTF-8: own words for this request's lexicon
  std::vector<std::string> stopWords;  // UTF-8: stop words for it
};

// One document as the library takes it (a title is clustered with the
// text, as its first line), with its id and title as the request gave them,
// for the answer.
struct RequestDocument {
  std::string signature;  // GB bytes
  std::string text;       // GB bytes: the title, a line break and the text
  std::string idJson;     // the id as JSON: a string or a number, as it came
  bool hasTitle = false;  // whether a title came
  std::string title;      // UTF-8
};

// The outcome of reading a request: ok, or the status and message to answer.
class RequestStatus {
 public:
  RequestStatus() = default;
  RequestStatus(int status, std::string message) : status_(status), message_(std::move(message)) {}
  bool ok() const { return status_ == 0; }
  int status() const { return status_; }                 // 400 or 413; 0 when ok
  const std::string& error() const { return message_; }  // UTF-8

 private:
  int status_ = 0;
  std::string message_;
};

// Called with each document in order; false stops the reading (the status
// is then ok, and `*stopped` in ReadClusterRequest true).
using DocumentSink = std::function<bool(RequestDocument&& document)>;

// A body that may still be arriving: `size` bytes at `data`, of which the
// first `arrive(n)` are there. arrive(n) waits until at least n bytes are
// there, or no more will come, and returns how many are (at most `size`).
struct ArrivingBody {
  const char* data;
  size_t size;
  std::function<size_t(size_t)> arrive;
};

// Reads `body` while it arrives, giving every document to `take` and the options to
// `*options`. Documents already given stay given when a later problem is
// found: the caller drops the run then.
// A body that stops short is read as far as it came (malformed JSON).
RequestStatus ReadClusterRequest(const ArrivingBody& body, const RequestLimits& limits,
                                 RequestOptions* options, const DocumentSink& take, bool* stopped);
// The same for a body that is there whole.
RequestStatus ReadClusterRequest(const std::string& body, const RequestLimits& limits,
                                 RequestOptions* options, const DocumentSink& take, bool* stopped);

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_CLUSTERREQUEST_H_
