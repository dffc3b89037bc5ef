// Fuzz harness of the server's request reader: arbitrary bytes as the body
// of POST /v1/cluster, read whole, and read again while it "arrives" in
// pieces of sizes taken from the body itself, and once more cut short. The
// reader must give the same answer either way (a body cut short reads as the
// body up to the cut), end with status 0, 400 or 413 and a message, and hand
// on only documents the library can take: a non-empty text and id, no NUL,
// each within the limits, and no more documents than allowed.
#ifndef KELVO_TESTS_FUZZ_CLUSTERREQUESTHARNESS_H_
#define KELVO_TESTS_FUZZ_CLUSTERREQUESTHARNESS_H_

#include <algorithm>
#include <string>
#include <vector>

#include "ClusterRequest.h"
#include "fuzz/FuzzSupport.h"

namespace kelvo_fuzz {

// What one reading gave.
struct RequestReading {
  int status = 0;
  std::string error;
  kelvocluster_server::RequestOptions options;
  std::vector<kelvocluster_server::RequestDocument> documents;
};

// Small limits, so that the fuzzer reaches them.
inline kelvocluster_server::RequestLimits FuzzLimits() {
  kelvocluster_server::RequestLimits limits;
  limits.maxDocuments = 8;
  limits.maxDocumentBytes = 64;
  return limits;
}

inline RequestReading ReadRequest(const kelvocluster_server::ArrivingBody& body) {
  RequestReading out;
  bool stopped = false;
  const kelvocluster_server::RequestStatus status = kelvocluster_server::ReadClusterRequest(
      body, FuzzLimits(), &out.options,
      [&out](kelvocluster_server::RequestDocument&& d) {
        out.documents.push_back(std::move(d));
        return true;
      },
      &stopped);
  KELVO_FUZZ_CHECK(!stopped);
  out.status = status.status();
  out.error = status.error();
  return out;
}

// A reading of `body` whole.
inline RequestReading ReadWhole(const std::string& body) {
  const size_t size = body.size();
  return ReadRequest({body.data(), size, [size](size_t) { return size; }});
}

// A reading of `body` arriving in pieces of the sizes `steps` gives in
// turn (none beyond `cut`, after which no more arrives). The body lies in
// a buffer of its own size, and arrive(n) is checked to be asked only for
// bytes inside it, so a read past what arrived is caught by the sanitizer
// or the checks.
inline RequestReading ReadArriving(const std::string& body, const std::vector<size_t>& steps,
                                   size_t cut) {
  std::vector<char> buffer(body.begin(), body.end());
  size_t arrived = 0;
  size_t step = 0;
  auto arrive = [&](size_t wanted) {
    KELVO_FUZZ_CHECK(wanted <= body.size());
    while (arrived < wanted && arrived < cut) {
      arrived = std::min({cut, body.size(), arrived + steps[step++ % steps.size()]});
    }
    return arrived;
  };
  return ReadRequest({buffer.data(), buffer.size(), arrive});
}

inline void CheckReading(const RequestReading& r) {
  KELVO_FUZZ_CHECK(r.status == 0 || r.status == 400 || r.status == 413);
  KELVO_FUZZ_CHECK((r.status == 0) == r.error.empty());
  const kelvocluster_server::RequestLimits limits = FuzzLimits();
  KELVO_FUZZ_CHECK(r.documents.size() <= limits.maxDocuments);
  if (r.status == 0) KELVO_FUZZ_CHECK(!r.documents.empty());
  for (const kelvocluster_server::RequestDocument& d : r.documents) {
    KELVO_FUZZ_CHECK(!d.text.empty() && !d.signature.empty());
    KELVO_FUZZ_CHECK(d.text.size() <= limits.maxDocumentBytes);
    KELVO_FUZZ_CHECK(d.text.find('\0') == std::string::npos);
    KELVO_FUZZ_CHECK(d.signature.find('\0') == std::string::npos);
  }
}

inline bool SameReading(const RequestReading& a, const RequestReading& b) {
  if (a.status != b.status || a.error != b.error || a.documents.size() != b.documents.size()) {
    return false;
  }
  for (size_t i = 0; i < a.documents.size(); ++i) {
    if (a.documents[i].text != b.documents[i].text ||
        a.documents[i].signature != b.documents[i].signature) {
      return false;
    }
  }
  return a.status != 0 || (a.options.maxClusters == b.options.maxClusters &&
                           a.options.maxDocs == b.options.maxDocs &&
                           a.options.overviewTopics == b.options.overviewTopics &&
                           a.options.minTopicSize == b.options.minTopicSize);
}

// The fuzz entry: the input is the body; its first bytes also choose the
// pieces it arrives in and where a second arriving copy is cut.
inline void FuzzClusterRequest(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const RequestReading whole = ReadWhole(body);
  CheckReading(whole);

  std::vector<size_t> steps;
  for (size_t i = 0; i < 4 && i < size; ++i) steps.push_back(1 + data[i] % 13);
  if (steps.empty()) steps.push_back(1);
  KELVO_FUZZ_CHECK(SameReading(whole, ReadArriving(body, steps, body.size())));

  const size_t cut = size == 0 ? 0 : (data[size - 1] * 131u) % size;
  const RequestReading shortBody = ReadArriving(body, steps, cut);
  CheckReading(shortBody);
  KELVO_FUZZ_CHECK(SameReading(ReadWhole(body.substr(0, cut)), shortBody));
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_CLUSTERREQUESTHARNESS_H_
