// The C interface of KelvoOverview.h: documents and clusters collected in
// a handle, the topics returned as JSON text.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "KelvoOverview.h"

// What a KO_Open handle holds.
struct KelvoOverview {
  std::unique_ptr<kelvo_overview::Overview> overview;   // the loaded lexicon
  std::vector<kelvo_overview::Document> documents;      // added so far, in order
  std::vector<kelvo_overview::PhraseCluster> clusters;  // added so far, in weight order
};

namespace {

// The reason of the calling thread's latest failure.
thread_local std::string lastError;

// Records a failure and gives the value a failing call returns.
template <typename T>
T Fail(const std::string& reason, T value) {
  lastError = reason;
  return value;
}

}  // namespace

extern "C" {

KelvoOverview* KO_Open(const char* lexiconDir) {
  if (lexiconDir == nullptr)
    return Fail("no lexicon folder given", static_cast<KelvoOverview*>(nullptr));
  try {
    std::string error;
    std::unique_ptr<KelvoOverview> handle(new KelvoOverview());
    handle->overview = kelvo_overview::Overview::Open(lexiconDir, &error);
    if (handle->overview == nullptr) return Fail(error, static_cast<KelvoOverview*>(nullptr));
    return handle.release();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", static_cast<KelvoOverview*>(nullptr));
  }
}

void KO_Close(KelvoOverview* overview) { delete overview; }

int KO_AddDocument(KelvoOverview* overview, const char* signature, const char* text) {
  if (overview == nullptr || signature == nullptr || text == nullptr) {
    return Fail("KO_AddDocument: a null argument", 0);
  }
  try {
    overview->documents.push_back({signature, text});
    return 1;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", 0);
  }
}

int KO_AddCluster(KelvoOverview* overview, long id, const char* label, const size_t* members,
                  size_t memberCount) {
  if (overview == nullptr || label == nullptr || (members == nullptr && memberCount > 0)) {
    return Fail("KO_AddCluster: a null argument", 0);
  }
  try {
    kelvo_overview::PhraseCluster cluster;
    cluster.id = id;
    const char* p = label;
    while (*p != '\0') {
      while (*p == ' ') ++p;
      const char* start = p;
      while (*p != '\0' && *p != ' ') ++p;
      if (p > start) cluster.label.emplace_back(start, static_cast<size_t>(p - start));
    }
    for (size_t i = 0; i < memberCount; ++i) {
      // Members may name documents added later: Build checks them.
      cluster.members.push_back(members[i]);
    }
    overview->clusters.push_back(std::move(cluster));
    return 1;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", 0);
  }
}

char* KO_BuildJson(KelvoOverview* overview, int topics, int minTopicSize) {
  if (overview == nullptr) return Fail("KO_BuildJson: no overview", static_cast<char*>(nullptr));
  try {
    kelvo_overview::Options options;
    options.topics = topics;
    options.minTopicSize = minTopicSize;
    kelvo_overview::Result result;
    std::string error;
    if (!overview->overview->Build(overview->documents, overview->clusters, options, &result,
                                   &error)) {
      return Fail(error, static_cast<char*>(nullptr));
    }
    const std::string json = kelvo_overview::FormatOverviewJson(result, nullptr);
    char* text = static_cast<char*>(std::malloc(json.size() + 1));
    if (text == nullptr) return Fail("out of memory", static_cast<char*>(nullptr));
    std::memcpy(text, json.c_str(), json.size() + 1);
    return text;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", static_cast<char*>(nullptr));
  }
}

void KO_Free(char* text) { std::free(text); }

const char* KO_LastError(void) { return lastError.c_str(); }

}  // extern "C"
