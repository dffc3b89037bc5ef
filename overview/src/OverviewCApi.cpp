// The C interface of KelvoOverview.h: documents and clusters collected in
// a handle, the topics returned as JSON text.
#include <cstdio>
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

// What a KO_BuildModel or KO_LoadModel handle holds.
struct KelvoTopicModel {
  std::unique_ptr<kelvo_overview::TopicModel> model;
};

namespace {

// The reason of the calling thread's latest failure.
thread_local std::string lastError;

// Records a failure and gives the value a failing call returns.
template <typename T>
T Fail(const std::string& reason, T value) {
  // The type of `value` sets the return type, which is why callers cast nullptr to their handle or
  // text type.
  lastError = reason;
  return value;
}

// A malloc'd copy of `text`, or nullptr.
char* CopyOut(const std::string& text) {
  // One byte more than the text for the terminating zero; malloc, because the caller gives the
  // copy back through KO_Free.
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

}  // namespace

extern "C" {

KelvoOverview* KO_Open(const char* lexiconDir) {
  if (lexiconDir == nullptr)
    return Fail("no lexicon folder given", static_cast<KelvoOverview*>(nullptr));
  // An exception must not cross into a C caller, so running out of memory becomes a null return
  // with a reason.
  try {
    std::string error;
    std::unique_ptr<KelvoOverview> handle(new KelvoOverview());
    handle->overview = kelvo_overview::Overview::Open(lexiconDir, &error);
    // The unique_ptr still owns the handle here, so a refused lexicon frees it; only release()
    // below passes it to the caller, who ends it with KO_Close.
    if (handle->overview == nullptr) return Fail(error, static_cast<KelvoOverview*>(nullptr));
    return handle.release();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", static_cast<KelvoOverview*>(nullptr));
  }
}

// Takes the lexicon and all collected documents and clusters with it; null is allowed, as delete
// ignores it.
void KO_Close(KelvoOverview* overview) { delete overview; }

int KO_AddDocument(KelvoOverview* overview, const char* signature, const char* text) {
  if (overview == nullptr || signature == nullptr || text == nullptr) {
    return Fail("KO_AddDocument: a null argument", 0);
  }
  try {
    // The position in this list is the document's index, which cluster members and the JSON refer
    // to.
    overview->documents.push_back({signature, text});
    return 1;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", 0);
  }
}

int KO_AddCluster(KelvoOverview* overview, long id, const char* label, const size_t* members,
                  size_t memberCount) {
  // A null `members` is accepted for a cluster without members, that is with memberCount 0.
  if (overview == nullptr || label == nullptr || (members == nullptr && memberCount > 0)) {
    return Fail("KO_AddCluster: a null argument", 0);
  }
  try {
    kelvo_overview::PhraseCluster cluster;
    cluster.id = id;
    const char* p = label;
    // Splits the label into phrases at spaces: "alpha  beta " gives "alpha" and "beta". Runs of
    // spaces yield no empty phrase, and after trailing spaces p equals start, so nothing is added.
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
    // Added only once complete, so running out of memory while filling it leaves no half-built
    // cluster in the handle.
    overview->clusters.push_back(std::move(cluster));
    return 1;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", 0);
  }
}

// Returns malloc'd text for KO_Free, or null with the reason in KO_LastError. Nothing here clears
// the collected documents and clusters, so more can be added and the call made again.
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
    // Without signatures the formatter names each document by its index.
    const std::string json = kelvo_overview::FormatOverviewJson(result, nullptr);
    char* text = static_cast<char*>(std::malloc(json.size() + 1));
    if (text == nullptr) return Fail("out of memory", static_cast<char*>(nullptr));
    std::memcpy(text, json.c_str(), json.size() + 1);
    return text;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", static_cast<char*>(nullptr));
  }
}

// Builds as KO_BuildJson does but keeps the model, and writes the JSON only if `json` is not null.
// When Build fails, *json is not written, so check the returned handle before reading it.
KelvoTopicModel* KO_BuildModel(KelvoOverview* overview, int topics, int minTopicSize, char** json) {
  if (overview == nullptr) {
    return Fail("KO_BuildModel: no overview", static_cast<KelvoTopicModel*>(nullptr));
  }
  try {
    kelvo_overview::Options options;
    options.topics = topics;
    options.minTopicSize = minTopicSize;
    kelvo_overview::Result result;
    std::unique_ptr<KelvoTopicModel> handle(new KelvoTopicModel());
    std::string error;
    if (!overview->overview->Build(overview->documents, overview->clusters, options, &result,
                                   &handle->model, &error)) {
      return Fail(error, static_cast<KelvoTopicModel*>(nullptr));
    }
    if (json != nullptr) {
      *json = CopyOut(kelvo_overview::FormatOverviewJson(result, nullptr));
      // Returning here destroys the handle and the model with it; the caller gets neither, and
      // *json is null.
      if (*json == nullptr) return Fail("out of memory", static_cast<KelvoTopicModel*>(nullptr));
    }
    return handle.release();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", static_cast<KelvoTopicModel*>(nullptr));
  }
}

int KO_SaveModel(const KelvoTopicModel* model, const char* path) {
  if (model == nullptr || path == nullptr) return Fail("KO_SaveModel: a null argument", 0);
  std::string error;
  // Gives 1 on success; otherwise the reason from Save becomes this thread's last error and 0 is
  // returned.
  return model->model->Save(path, &error) ? 1 : Fail(error, 0);
}

KelvoTopicModel* KO_LoadModel(KelvoOverview* overview, const char* path) {
  if (overview == nullptr || path == nullptr) {
    return Fail("KO_LoadModel: a null argument", static_cast<KelvoTopicModel*>(nullptr));
  }
  try {
    std::unique_ptr<KelvoTopicModel> handle(new KelvoTopicModel());
    std::string error;
    handle->model = overview->overview->LoadModel(path, &error);
    if (handle->model == nullptr) return Fail(error, static_cast<KelvoTopicModel*>(nullptr));
    return handle.release();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", static_cast<KelvoTopicModel*>(nullptr));
  }
}

char* KO_AssignJson(const KelvoTopicModel* model, const char* const* texts, size_t count) {
  if (model == nullptr || (texts == nullptr && count > 0)) {
    return Fail("KO_AssignJson: a null argument", static_cast<char*>(nullptr));
  }
  try {
    std::vector<std::string> given;
    given.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      // A single null text fails the whole call before any text is placed, since Assign runs only
      // on the full list.
      if (texts[i] == nullptr)
        return Fail("KO_AssignJson: a null text", static_cast<char*>(nullptr));
      given.emplace_back(texts[i]);
    }
    std::vector<kelvo_overview::Placement> placements;
    std::string error;
    if (!model->model->Assign(given, &placements, &error)) {
      return Fail(error, static_cast<char*>(nullptr));
    }
    std::string json = "{\"placements\":[";
    for (size_t i = 0; i < placements.size(); ++i) {
      // Rounds to whole ten-thousandths and prints with integers, so the locale's decimal point
      // never appears: 0.05 becomes 500 and prints as 0.0500, where %04ld keeps the leading zero.
      long tenThousandths = static_cast<long>(placements[i].score * 10000 + 0.5);
      // Only punctuation and numbers go in, never text, so a fixed size is enough.
      char entry[64];
      std::snprintf(entry, sizeof entry, "%s{\"topic\":%d,\"score\":%ld.%04ld}", i > 0 ? "," : "",
                    placements[i].topic, tenThousandths / 10000, tenThousandths % 10000);
      json += entry;
    }
    json += "]}";
    char* out = CopyOut(json);
    return out != nullptr ? out : Fail("out of memory", static_cast<char*>(nullptr));
  } catch (const std::bad_alloc&) {
    return Fail("out of memory", static_cast<char*>(nullptr));
  }
}

void KO_FreeModel(KelvoTopicModel* model) { delete model; }

// Releases text from KO_BuildJson, KO_BuildModel or KO_AssignJson with the free that matches this
// library's malloc; null is allowed.
void KO_Free(char* text) { std::free(text); }

// The pointer leads into the calling thread's own string and holds until that thread's next
// failure. Success does not clear it, so it tells something only right after a failed call; before
// the first failure it is empty.
const char* KO_LastError(void) { return lastError.c_str(); }

}  // extern "C"
