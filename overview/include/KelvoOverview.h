/*
 * KelvoOverview: a corpus at a glance, on top of KelvoCluster's result.
 *
 * KelvoCluster names phrase clusters and lists their documents; a large
 * corpus gives thousands of them. The overview groups the documents into a
 * few topics of a chosen granularity, each named by the library's phrases,
 * with every document placed in exactly one topic or in "Other".
 *
 * Input: the documents as the library got them (GB bytes and signatures)
 * and the library's phrase clusters in weight order with all their members.
 * Output: topics with labels, scores and documents, and the rest as Other.
 * The result is deterministic: the same input gives the same topics on
 * every platform.
 *
 * The method and its settings are described in docs/OVERVIEW.md.
 */
#ifndef KELVOOVERVIEW_H_
#define KELVOOVERVIEW_H_

#if defined(_WIN32)
#if defined(KELVO_OVERVIEW_BUILDING)
#define KO_EXPORT __declspec(dllexport)
#else
#define KO_EXPORT __declspec(dllimport)
#endif
#else
#define KO_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kelvo_overview {

// One document as the library got it.
struct Document {
  std::string signature;  // its signature (GB bytes)
  std::string text;       // its text (GB bytes)
};

// One phrase cluster of the library's result.
struct PhraseCluster {
  long id = 0;                     // the library's cluster index (the XML's clus id)
  std::vector<std::string> label;  // its label words, its own phrase first (GB bytes)
  std::vector<size_t> members;     // indexes into the documents: all of its members
};

// What the caller asks for.
struct Options {
  int topics = 0;        // about this many topics; 0 chooses from the data
  int minTopicSize = 0;  // fewest documents a topic holds; 0 for the default rule
};

// One document of a topic.
struct TopicDocument {
  size_t document = 0;  // index into the documents
  double score = 0;     // 0..1, how well it fits the topic
};

// One topic.
struct Topic {
  std::vector<std::string> label;        // phrases, most representative first (GB bytes)
  double score = 0;                      // 0..1, the topic's cohesion
  std::vector<TopicDocument> documents;  // every document of the topic, best first
  std::vector<long> clusters;            // ids of its phrase clusters, the second level
};

// The overview: topics largest first, and the documents placed nowhere.
struct Result {
  std::vector<Topic> topics;
  std::vector<size_t> other;  // indexes into the documents, ascending
};

// A loaded lexicon and the overview built with it. Thread-compatible: one
// Build at a time per object.
class KO_EXPORT Overview {
 public:
  // Loads "Dict.pdat", "Dict.wordlist" and "stop.ung" from `lexiconDir`.
  // nullptr, with the reason in `*error`, when they do not load.
  static std::unique_ptr<Overview> Open(const std::string &lexiconDir, std::string *error);
  virtual ~Overview() = default;

  // The topics of `documents` grouped from `clusters` (in the library's
  // weight order). False, with the reason in `*error`, when a member index
  // lies outside the documents or memory runs out.
  virtual bool Build(const std::vector<Document> &documents,
                     const std::vector<PhraseCluster> &clusters, const Options &options,
                     Result *result, std::string *error) const = 0;
};

// The "overview" object of docs/JSON.md for `result`, UTF-8, on one line.
// Labels are converted from GB; with `signatures` (UTF-8, one per document)
// a topic's documents are {"signature", "score"} and Other lists
// signatures, else they are {"document": index, "score"} and indexes.
KO_EXPORT std::string FormatOverviewJson(const Result &result,
                                         const std::vector<std::string> *signatures);

// A self-contained HTML page (scripts and styles inline, nothing fetched)
// that draws `json`, a document with the "overview" object of
// docs/JSON.md (and, when present, its "clusters"), as the report: topics
// as a treemap sized by documents, each clickable to its phrase clusters and
// documents. `title` (UTF-8) heads the page.
KO_EXPORT std::string RenderHtmlReport(const std::string &json, const std::string &title);

}  // namespace kelvo_overview

extern "C" {
#else
#include <stddef.h>
#endif /* __cplusplus */

/* The C interface: documents and clusters in, topics out as UTF-8 JSON
 * (the "overview" object of docs/JSON.md, with documents given by their
 * index and labels in UTF-8). Every function that can fail returns 0 or
 * NULL and leaves the reason for KO_LastError. */
typedef struct KelvoOverview KelvoOverview;

KO_EXPORT KelvoOverview *KO_Open(const char *lexiconDir);
KO_EXPORT void KO_Close(KelvoOverview *overview);
/* Appends a document (GB bytes); its index is the count of earlier ones. */
KO_EXPORT int KO_AddDocument(KelvoOverview *overview, const char *signature, const char *text);
/* Appends a phrase cluster in weight order: label words separated by
 * spaces (GB bytes) and the indexes of all its members. */
KO_EXPORT int KO_AddCluster(KelvoOverview *overview, long id, const char *label,
                            const size_t *members, size_t memberCount);
/* Builds the overview of everything added; a malloc'd JSON text to release
 * with KO_Free. topics 0 and minTopicSize 0 choose from the data. */
KO_EXPORT char *KO_BuildJson(KelvoOverview *overview, int topics, int minTopicSize);
KO_EXPORT void KO_Free(char *text);
KO_EXPORT const char *KO_LastError(void);

#ifdef __cplusplus
}
#endif

#endif /* KELVOOVERVIEW_H_ */
