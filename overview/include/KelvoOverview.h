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

// Where a topic model placed one text.
struct Placement {
  int topic = -1;    // index into the model's topics (those of the Result that made it); -1: Other
  double score = 0;  // 0..1, the text's cosine to that topic, as a document's score; 0 in Other
};

// The topics of one build, kept so that other texts can be placed among them
// without clustering again. Made by Overview::Build (its `model` argument) or
// read by Overview::LoadModel; holds its own share of the lexicon, so it may
// outlive the Overview. Immutable: any number of threads may use one model.
class KO_EXPORT TopicModel {
 public:
  virtual ~TopicModel() = default;

  // The number of topics: those of the Result that made the model, in its order.
  virtual size_t topicCount() const = 0;

  // The label of topic `topic` (below topicCount()): its phrases, GB bytes.
  virtual const std::vector<std::string> &label(size_t topic) const = 0;

  // Writes the model to `path` (the format of docs/OVERVIEW.md, "Topic model
  // file"): to a new file beside it, then renamed over it, so that a reader
  // never sees half a model. False, with the reason in `*error`, when it
  // cannot be written.
  virtual bool Save(const std::string &path, std::string *error) const = 0;

  // Places each of `texts` (GB bytes) into `*placements`, one per text in
  // their order: the topic whose centroid is most like the text (ties to the
  // lower topic), or Other when that cosine is below the topic's threshold
  // (as Build placed documents in Other) or the text has no weighed word.
  // A text is weighed as the build weighed its documents (the same words and
  // idf); nothing is clustered again. Deterministic, the same for every
  // thread count; the documents of the build come back in their own topics
  // nearly always (k-means' last moves aside). False, with the reason in
  // `*error`, when memory runs out.
  virtual bool Assign(const std::vector<std::string> &texts, std::vector<Placement> *placements,
                      std::string *error) const = 0;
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
  // weight order). With `model` given, also the topic model of the result
  // (its topics in the result's order) into `*model`. False, with the
  // reason in `*error` and `*result` and `*model` unchanged, when a member
  // index lies outside the documents or memory runs out.
  virtual bool Build(const std::vector<Document> &documents,
                     const std::vector<PhraseCluster> &clusters, const Options &options,
                     Result *result, std::unique_ptr<TopicModel> *model,
                     std::string *error) const = 0;

  // Build without a model.
  bool Build(const std::vector<Document> &documents, const std::vector<PhraseCluster> &clusters,
             const Options &options, Result *result, std::string *error) const {
    return Build(documents, clusters, options, result, nullptr, error);
  }

  // Reads a model that TopicModel::Save wrote. nullptr, with the reason in
  // `*error`, when the file cannot be read, is not a whole model file of
  // this version (short, damaged, foreign), or was made with another
  // lexicon than this Overview's.
  virtual std::unique_ptr<TopicModel> LoadModel(const std::string &path,
                                                std::string *error) const = 0;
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

/* A topic model (see TopicModel above). */
typedef struct KelvoTopicModel KelvoTopicModel;

/* Builds the overview of everything added, as KO_BuildJson, and returns its
 * topic model, to release with KO_FreeModel. With `json` given, the overview
 * object is also stored there (release it with KO_Free). */
KO_EXPORT KelvoTopicModel *KO_BuildModel(KelvoOverview *overview, int topics, int minTopicSize,
                                         char **json);
/* Writes the model to `path`; 1 on success. */
KO_EXPORT int KO_SaveModel(const KelvoTopicModel *model, const char *path);
/* Reads a model written by KO_SaveModel with the lexicon of `overview`. */
KO_EXPORT KelvoTopicModel *KO_LoadModel(KelvoOverview *overview, const char *path);
/* Places `count` texts (GB bytes) among the model's topics: a malloc'd JSON
 * text {"placements":[{"topic":0,"score":0.5123},{"topic":-1,"score":0}]}
 * (topic -1: Other), one per text in order, to release with KO_Free. */
KO_EXPORT char *KO_AssignJson(const KelvoTopicModel *model, const char *const *texts, size_t count);
KO_EXPORT void KO_FreeModel(KelvoTopicModel *model);

#ifdef __cplusplus
}
#endif

#endif /* KELVOOVERVIEW_H_ */
