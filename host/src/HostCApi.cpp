// The C interface of KelvoHost.h on the C++ one: a handle is a Host with
// the options set so far, and every exception ends as a failure with its
// reason for KH_LastError.
#include <cstdlib>
#include <cstring>
#include <new>

#include "KelvoHost.h"
#include "KelvoHost.hpp"
#include "Views.h"

// The state of one handle between calls. `ran` is true only while `host` holds a finished result:
// wherever the host is dropped, `ran` goes back to false, so the readers that test `ran` may use
// `host` without a null test.
struct KelvoHost {
  kelvo_host::Options options;
  kelvo_host::TopicOptions topicOptions;
  bool topics = false;                     // whether the run groups topics
  std::unique_ptr<kelvo_host::Host> host;  // made at the first document
  bool ran = false;                        // whether the last run succeeded
  kelvo_host::Topics lastTopics;           // the run's topics, when asked
  std::string modelPath;                   // the model KH_LoadModel read
  std::string lastNotice;                  // the latest refusal of KH_AddPath
  std::string leftOut;                     // the host's words left out, one a line
};

namespace {

// One per thread, so a failure has to be read on the thread that made the failing call. A success
// does not clear it.
thread_local std::string gLastError;

// Returns 0, the failure value of the int calls, so that they can record the reason and leave in
// one statement.
int Fail(const std::string& why) {
  gLastError = why;
  return 0;
}

// Uses malloc because the caller gives the text back through KH_Free, which calls free. The size
// plus one takes the closing zero along, so an empty text still gives a valid empty string.
char* Copy(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out == nullptr) {
    gLastError = "out of memory";
    return nullptr;
  }
  std::memcpy(out, text.data(), text.size() + 1);
  return out;
}

// A whole number of `text` from `low` to `high`.
bool ParseInt(const char* text, long low, long high, int* value) {
  if (text == nullptr || *text == '\0') return false;
  // strtol skips leading blanks and takes a sign; `end` shows where it stopped. For "8x" it stops
  // at the x, so the text is refused rather than read as 8.
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  *value = static_cast<int>(v);
  return true;
}

constexpr char kLeftOut[] = "word left out: ";

// Makes the handle's host when it has none; its notices are kept as the
// latest refusal and, for words left out of the lexicon, in `leftOut`.
kelvo_host::Host& HostOf(KelvoHost* h) {
  // Options reach the host only here, at its making. A later change therefore needs the host
  // dropped first, as KH_SetOption does.
  if (!h->host) {
    kelvo_host::Options options = h->options;
    options.keepTexts = h->topics;
    h->leftOut.clear();
    h->host = std::make_unique<kelvo_host::Host>(options, [h](const std::string& message) {
      h->lastNotice = message;
      // The length without the closing zero, 15, so that only the part after the prefix is kept.
      const size_t n = sizeof kLeftOut - 1;
      if (message.compare(0, n, kLeftOut) == 0) h->leftOut += message.substr(n) + "\n";
    });
  }
  return *h->host;
}

// Runs `f` and turns an exception into `failed`, since none may cross into a C caller. bad_alloc
// is caught ahead of std::exception, its base, which would otherwise take it.
template <typename F>
auto Guarded(F&& f, decltype(f()) failed) -> decltype(f()) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    gLastError = "out of memory";
  } catch (const std::exception& e) {
    gLastError = e.what();
  } catch (...) {
    gLastError = "unknown failure";
  }
  return failed;
}

}  // namespace

extern "C" {

KelvoHost* KH_Open(void) {
  return Guarded([]() -> KelvoHost* { return new KelvoHost(); }, nullptr);
}

void KH_Close(KelvoHost* host) { delete host; }

int KH_SetOption(KelvoHost* h, const char* name, const char* value) {
  if (h == nullptr || name == nullptr || value == nullptr) return Fail("a null argument");
  // Documents waiting for a run would be lost with the host below, so the option is refused. After
  // a successful run it is accepted, and the old result goes. A failed run leaves `ran` false, so
  // its documents still block options.
  if (h->host && h->host->documentCount() > 0 && !h->ran) {
    return Fail(std::string("option \"") + name + "\": documents were already added");
  }
  return Guarded(
      [&]() -> int {
        const std::string n = name;
        int number = 0;
        // Leaves the parsed value in `number`, or sets the full reason itself, which is why the
        // branches return a bare 0. With "threads" and "300" the reason ends in "from 0 to 256:
        // 300", and the option keeps its former value.
        auto number_in = [&](long low, long high) {
          if (ParseInt(value, low, high, &number)) return true;
          gLastError = "option \"" + n + "\": not a whole number from " + std::to_string(low) +
                       " to " + std::to_string(high) + ": " + value;
          return false;
        };
        if (n == "threads") {
          if (!number_in(0, 256)) return 0;
          h->options.threads = number;
        } else if (n == "max-clusters") {
          if (!number_in(1, INT32_MAX)) return 0;
          h->options.maxClusters = number;
        } else if (n == "max-docs") {
          if (!number_in(1, INT32_MAX)) return 0;
          h->options.maxDocs = number;
        } else if (n == "lexicon") {
          h->options.lexiconDir = value;
        } else if (n == "user-words") {
          h->options.userWordsFile = value;
        } else if (n == "stop-words") {
          h->options.stopWordsFile = value;
        } else if (n == "lexicon-cache") {
          h->options.lexiconCacheDir = value;
        } else if (n == "topics") {
          if (!number_in(0, INT32_MAX)) return 0;
          // Any accepted number turns topics on, 0 included.
          h->topics = true;
          h->topicOptions.topics = number;
        } else if (n == "min-topic-size") {
          if (!number_in(0, INT32_MAX)) return 0;
          h->topicOptions.minTopicSize = number;
        } else if (n == "lines") {
          if (!number_in(0, 1)) return 0;
          h->options.lines = number == 1;
        } else if (n == "preview-chars") {
          if (!number_in(0, 4096)) return 0;
          h->options.previewChars = static_cast<size_t>(number);
        } else {
          return Fail("unknown option \"" + n + "\"");
        }
        // The next call that needs a host makes one with the changed options. Until another run
        // succeeds there is no result to read.
        h->host.reset();
        h->ran = false;
        return 1;
      },
      0);
}

int KH_AddDocument(KelvoHost* h, const char* id, const char* text, int encoding) {
  if (h == nullptr || text == nullptr) return Fail("a null argument");
  if (encoding != KH_UTF8 && encoding != KH_GB) return Fail("unknown encoding");
  return Guarded(
      [&]() -> int {
        // The first document after a successful run starts a new batch: the old documents and
        // result go, while the options stay. KH_AddPath does the same.
        if (h->ran) {
          h->host.reset();
          h->ran = false;
        }
        kelvo_host::Host& host = HostOf(h);
        std::string why;
        const std::string ownId = id != nullptr ? id : "";
        bool ok = false;
        if (encoding == KH_GB) {
          ok = host.AddGbText(ownId, text, &why);
        } else {
          ok = host.AddText(ownId, text, kelvo_host::Encoding::kUtf8, &why);
        }
        return ok ? 1 : Fail(why);
      },
      0);
}

// The words stay readable until the next host is made, which clears them. The caller frees the
// copy with KH_Free.
char* KH_LeftOutWords(const KelvoHost* h) {
  if (h == nullptr) {
    Fail("a null handle");
    return nullptr;
  }
  return Guarded([&]() -> char* { return Copy(h->leftOut); }, nullptr);
}

size_t KH_DocumentCount(const KelvoHost* h) {
  // After a successful run the count is 0, because the next document added will start a new batch.
  if (h == nullptr || !h->host || h->ran) return 0;
  return h->host->documentCount();
}

size_t KH_WithoutChinese(const KelvoHost* h) {
  if (h == nullptr || !h->host) return 0;
  return h->host->withoutChinese();
}

int KH_Run(KelvoHost* h, KH_ProgressFn progress, void* user, const volatile int* cancel) {
  if (h == nullptr) return Fail("a null handle");
  return Guarded(
      [&]() -> int {
        kelvo_host::Host& host = HostOf(h);
        // Cleared before the work, so a failed or cancelled run leaves no earlier result readable.
        h->ran = false;
        // The flag is polled through an atomic the host reads between steps.
        std::atomic<bool> stop{false};
        bool topicsDone = false;
        // Copies the caller's plain int into `stop`, which is never set back during the run. It is
        // called once before the run and then at each progress report, so a cancel is noticed only
        // at those points.
        auto poll = [&]() {
          if (cancel != nullptr && __atomic_load_n(cancel, __ATOMIC_RELAXED) != 0) stop = true;
        };
        auto tell = [&](kelvo_host::Stage stage, size_t done, size_t total) {
          // With topics to come, the run is done only after them.
          if (stage == kelvo_host::Stage::kDone && h->topics && !topicsDone) return;
          if (progress != nullptr) progress(user, static_cast<int>(stage), done, total);
          poll();
        };
        poll();
        std::string error;
        if (!host.Run(tell, &stop, &error)) return Fail(error);
        if (h->topics) {
          tell(kelvo_host::Stage::kTopics, 0, 0);
          // The report just above polled the flag, so a cancel made in that callback ends here.
          // MakeTopics is not given `stop`; a cancel during it is not acted on.
          if (stop) return Fail("cancelled");
          if (!host.MakeTopics(h->topicOptions, &h->lastTopics, &error)) return Fail(error);
          // Must come before the report below, which `tell` would otherwise hold back.
          topicsDone = true;
          tell(kelvo_host::Stage::kDone, 0, 0);
        }
        h->ran = true;
        return 1;
      },
      0);
}

char* KH_ResultJson(KelvoHost* h) {
  if (h == nullptr || !h->ran) {
    Fail("no result: run first");
    return nullptr;
  }
  return Guarded(
      [&]() -> char* {
        return Copy(kelvo_host::JsonView(h->host->result(), h->topics ? &h->lastTopics : nullptr));
      },
      nullptr);
}

// Groups the finished run again with other numbers. The topics go into a local, so KH_ResultJson
// still shows those of the run.
char* KH_TopicsJson(KelvoHost* h, int topics, int minTopicSize) {
  if (h == nullptr || !h->ran) {
    Fail("no result: run first");
    return nullptr;
  }
  if (topics < 0 || minTopicSize < 0) {
    Fail("topics and minTopicSize are 0 or more");
    return nullptr;
  }
  return Guarded(
      [&]() -> char* {
        kelvo_host::Topics made;
        std::string error;
        if (!h->host->MakeTopics({topics, minTopicSize}, &made, &error)) {
          Fail(error);
          return nullptr;
        }
        return Copy(kelvo_host::TopicsJsonView(h->host->result(), made));
      },
      nullptr);
}

int KH_AddPath(KelvoHost* h, const char* path) {
  if (h == nullptr || path == nullptr) return Fail("a null argument");
  return Guarded(
      [&]() -> int {
        if (h->ran) {
          h->host.reset();
          h->ran = false;
        }
        HostOf(h);
        // Cleared after HostOf, so that a notice from making the host cannot pass for the reason
        // of this path.
        h->lastNotice.clear();
        const size_t before = h->host->refused();
        std::string error;
        if (!h->host->AddPaths({path}, nullptr, nullptr, &error)) return Fail(error);
        // AddPaths can succeed and still have refused something, which shows only in the count. If
        // it went from 2 to 3, the call fails with the latest notice.
        if (h->host->refused() != before) return Fail(h->lastNotice);
        return 1;
      },
      0);
}

int KH_SaveModel(KelvoHost* h, const char* path) {
  if (h == nullptr || path == nullptr) return Fail("a null argument");
  if (!h->ran || !h->topics) return Fail("no topics to save: run with the option \"topics\"");
  return Guarded(
      [&]() -> int {
        std::string error;
        return h->host->SaveModel(path, &error) ? 1 : Fail(error);
      },
      0);
}

namespace {

// Places texts among the model's topics through a host of their own that
// only collects them; false with the reason for KH_LastError.
bool AssignWith(const KelvoHost* h, const std::string& modelPath, const char* const* ids,
                const char* const* texts, size_t count, int encoding, std::string* json) {
  // A copy, so the handle's own options, host and result are untouched by an assignment.
  kelvo_host::Options options = h->options;
  options.collectOnly = true;
  kelvo_host::Host host(options);
  std::vector<size_t> refused;
  std::string why;
  for (size_t i = 0; i < count; ++i) {
    const std::string id = ids != nullptr && ids[i] != nullptr ? ids[i] : "";
    const std::string text = texts != nullptr && texts[i] != nullptr ? texts[i] : "";
    const bool ok = encoding == KH_GB ? host.AddGbText(id, text, &why)
                                      : host.AddText(id, text, kelvo_host::Encoding::kUtf8, &why);
    // A refused text keeps its place as a document with no word to weigh.
    if (!ok && !host.AddGbText(id, "-", &why)) refused.push_back(i);
  }
  // The number in the message counts from 0, as the caller's arrays do.
  if (!refused.empty()) {
    gLastError = "text " + std::to_string(refused[0]) + " cannot be placed: " + why;
    return false;
  }
  kelvo_host::Topics topics;
  std::string error;
  if (!host.Assign(modelPath, &topics, &error)) {
    gLastError = error;
    return false;
  }
  *json = kelvo_host::AssignmentJsonView(host.result(), topics);
  return true;
}

}  // namespace

int KH_LoadModel(KelvoHost* h, const char* path) {
  if (h == nullptr || path == nullptr) return Fail("a null argument");
  return Guarded(
      [&]() -> int {
        std::string json;
        // Assigning no texts at all tests whether the model can be used. Only the path is kept,
        // and only on success, so a failed load leaves the former model in place.
        if (!AssignWith(h, path, nullptr, nullptr, 0, KH_UTF8, &json)) return 0;
        h->modelPath = path;
        return 1;
      },
      0);
}

char* KH_AssignJson(KelvoHost* h, const char* const* ids, const char* const* texts, size_t count,
                    int encoding) {
  // Null `texts` is fine with a count of 0; a null entry within the array counts as an empty text.
  if (h == nullptr || (texts == nullptr && count > 0)) {
    Fail("a null argument");
    return nullptr;
  }
  if (h->modelPath.empty()) {
    Fail("no model: KH_LoadModel first");
    return nullptr;
  }
  if (encoding != KH_UTF8 && encoding != KH_GB) {
    Fail("unknown encoding");
    return nullptr;
  }
  return Guarded(
      [&]() -> char* {
        std::string json;
        // AssignWith has already set the reason.
        if (!AssignWith(h, h->modelPath, ids, texts, count, encoding, &json)) return nullptr;
        return Copy(json);
      },
      nullptr);
}

void KH_Free(char* text) { std::free(text); }

// The pointer belongs to this thread's string: it must not be freed, and a later failure on the
// thread may make it invalid.
const char* KH_LastError(void) { return gLastError.c_str(); }

}  // extern "C"
