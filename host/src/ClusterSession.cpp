/*
 * Wraps the clustering library's C calls in a session that reports failures as UTF-8 text. Start
 * must succeed before documents are added or a result is written, and Stop or the destructor ends
 * what Start began. Add keeps signatures_ and taken_ in step, since taken_ refers to the vector's
 * entries by index; Clear empties both, and the library, for the next batch.
 */
#include "ClusterSession.h"

#include "FileBytes.h"
#include "KelvoCluster.h"
#include "TextEncoding.h"

namespace kelvocluster {

namespace {

// The log entry's time prefix, "[YYYY-MM-DD hh:mm:ss] ".
constexpr size_t kLogPrefixLength = 22;

std::string LastError() { return GbToUtf8(CLUS_GetLastErrMsg()); }

}  // namespace

ClusterSession::~ClusterSession() { Stop(); }

bool ClusterSession::Start(std::string* message) {
  if (!CLUS_Init()) {
    *message = ReadLogMessage();
    if (message->empty()) *message = "no message in the log";
    return false;
  }
  started_ = true;
  return true;
}

bool ClusterSession::SetLimits(int maxClusters, int maxDocs, std::string* message) {
  if (CLUS_SetParameter(maxClusters, maxDocs)) return true;
  *message = LastError();
  return false;
}

bool ClusterSession::Add(const std::string& text, const std::string& signature,
                         std::string* message) {
  if (unique_) {
    if (CLUS_AddContent(text.c_str(), signature.c_str())) return true;
    *message = ReadLogMessage();
    if (message->empty()) *message = LastError();
    return false;
  }
  std::string own = signature;
  if (taken_.Contains(own)) {
    // The counter is kept per signature, so used numbers are not tried again: a third "a" starts
    // at 3 and becomes "a#3". The loop passes over names already taken, such as an "a#2" the
    // caller gave itself.
    long& next = nextSuffix_.try_emplace(signature, 2).first->second;
    do {
      own = signature + "#" + std::to_string(next++);
    } while (taken_.Contains(own));
  }
  if (CLUS_AddContent(text.c_str(), own.c_str())) {
    signatures_.push_back(std::move(own));
    // The set takes the index of the entry just pushed, so the push must come first.
    taken_.Add(signatures_.size() - 1);
    return true;
  }
  *message = ReadLogMessage();
  if (message->empty()) *message = LastError();
  return false;
}

bool ClusterSession::WriteResult(const std::string& resultFile, std::string* message) {
  if (CLUS_GetLatestResult(resultFile.c_str())) return true;
  *message = LastError();
  return false;
}

void ClusterSession::Clear() {
  if (!started_) return;
  CLUS_CleanData();
  signatures_.clear();
  taken_.Clear();
  nextSuffix_.clear();
}

void ClusterSession::Stop() {
  if (!started_) return;
  started_ = false;
  CLUS_Exit();
}

std::string ClusterSession::ReadLogMessage() {
  std::string bytes;
  std::string error;
  if (!ReadFileBytes("KelvoCluster.log", &bytes, &error)) return std::string();
  if (bytes.size() >= kLogPrefixLength && bytes[0] == '[' && bytes[kLogPrefixLength - 2] == ']') {
    bytes.erase(0, kLogPrefixLength);
  }
  return GbToUtf8(bytes);
}

}  // namespace kelvocluster
