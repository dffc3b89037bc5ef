/*
 * KelvoHost, the C interface: for clients outside C++ (Python through
 * ctypes, other languages through their C calls). A handle holds one
 * clustering run from its documents to its result; the result comes back
 * as UTF-8 JSON (docs/JSON.md).
 *
 * Document ids are the caller's: the library never sees them, so the same
 * texts in the same order give the same clusters and topics whatever the ids
 * are. The rule for ids, the same in every client: an id is kept as given;
 * an empty id becomes "#N", N the document's number counted from 1; an id
 * already taken by an earlier document of the handle gets "#2", "#3", ...
 * appended (the first that is free).
 *
 * One handle at a time may hold documents in a process (the library keeps
 * one global state): a second one's first KH_AddDocument fails until the
 * first has run or been closed. While a handle holds documents, the
 * process's current directory is the handle's private working directory and
 * descriptor 1 (standard output) goes to a log there; both are given back
 * when KH_Run returns and when the handle is closed.
 *
 * Calls on one handle must come one at a time (the cancel flag of KH_Run is
 * the one thing another thread may touch). Every function that can fail
 * returns 0 (or NULL) and leaves its reason, in UTF-8, for KH_LastError.
 * Strings the caller passes are NUL-terminated and only read during the
 * call; strings returned as char* are the caller's, released with KH_Free.
 */
#ifndef KELVOHOST_H_
#define KELVOHOST_H_

#include <stddef.h>

#if defined(_WIN32)
#define KH_API
#else
#define KH_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KelvoHost KelvoHost;

/* How the ids and texts of KH_AddDocument are given. */
enum {
  KH_UTF8 = 0, /* UTF-8 (a text that is not UTF-8 is refused) */
  KH_GB = 1    /* GB18030, and so GB2312 and GBK */
};

/* The stages the progress callback is told, in order. */
enum {
  KH_STAGE_ADDING = 0,     /* documents handed to the library */
  KH_STAGE_CLUSTERING = 1, /* the library builds and labels its clusters (no counts) */
  KH_STAGE_READING = 2,    /* the result is read back: done of total clusters */
  KH_STAGE_TOPICS = 3,     /* topics are grouped (no counts) */
  KH_STAGE_DONE = 4
};

/* Told the stage and, where known, the work done and the total (0 and 0
 * otherwise), on the thread that called KH_Run. */
typedef void (*KH_ProgressFn)(void *user, int stage, size_t done, size_t total);

/* A new, empty handle with the default options. NULL when memory runs out. */
KH_API KelvoHost *KH_Open(void);

/* Ends the handle's library session if it holds one, removes its working
 * directory and releases it. NULL is ignored. */
KH_API void KH_Close(KelvoHost *host);

/* Sets an option by name, before the first document; the value is text:
 *   "lines"           "1": KH_AddPath takes every non-empty line as a document
 *   "threads"         1..256; "0" (the default) for the CPUs this process
 *                     may run on (affinity, CPU quota), or KELVO_THREADS
 *   "max-clusters"    clusters listed in the result (default 1000)
 *   "max-docs"        documents listed per cluster (default 200)
 *   "lexicon"         the lexicon folder ("" for the default rule)
 *   "user-words"      a file of own words, one a line, added to that lexicon
 *                     for this handle's runs ("" for none)
 *   "stop-words"      a file of stop words, likewise ("" for none)
 *   "lexicon-cache"   where lexicons with such words are kept ("" for
 *                     $XDG_CACHE_HOME/kelvocluster, else ~/.cache/kelvocluster);
 *                     the words they cannot add are named by KH_LeftOutWords
 *   "topics"          topics asked for ("0": chosen from the data); any
 *                     value also keeps the texts, so that the result holds
 *                     topics and KH_TopicsJson works
 *   "min-topic-size"  fewest documents of a topic ("0": the default rule)
 *   "preview-chars"   characters of each text kept as its start (default 30)
 * Returns 1, or 0 for an unknown name, a bad value, or documents already
 * added. */
KH_API int KH_SetOption(KelvoHost *host, const char *name, const char *value);

/* Adds one document; `encoding` is KH_UTF8 or KH_GB for both id and text.
 * A NULL id is the empty id. Returns 1 when it was taken, 0 when it was
 * refused (empty, not text, longer than 2880000 bytes, not UTF-8 for
 * KH_UTF8, refused by the library) or the session cannot start (no
 * lexicon, another handle holds documents); the reason is in KH_LastError. */
KH_API int KH_AddDocument(KelvoHost *host, const char *id, const char *text, int encoding);

/* The own words and stop words left out of the lexicon of the handle's
 * session (made at its first document), one a line as "WORD (FILE:LINE):
 * reason"; "" when none. Free it with KH_Free; NULL when memory runs out. */
KH_API char *KH_LeftOutWords(const KelvoHost *host);

/* The number of documents taken so far. */
KH_API size_t KH_DocumentCount(const KelvoHost *host);

/* Of the documents taken so far (or, after KH_Run, of the run's), how many
 * hold no Chinese character (English, numbers only): taken, but with
 * nothing to cluster, for a client's warning. */
KH_API size_t KH_WithoutChinese(const KelvoHost *host);

/* Clusters every document added, and groups topics when the option
 * "topics" was set. `progress` (may be NULL) is told each stage with
 * `user`. `cancel` (may be NULL) is read between steps; once it holds a
 * non-zero value the run stops with 0 and the reason "cancelled". The
 * documents are let go either way; the result stays until the next run or
 * KH_Close. Returns 1 on success. */
KH_API int KH_Run(KelvoHost *host, KH_ProgressFn progress, void *user, const volatile int *cancel);

/* The last run's result as UTF-8 JSON (docs/JSON.md: every listed cluster
 * with its label and members, every document's id and the start of its
 * text, and "overview" with the topics when they were asked); NULL before a
 * successful KH_Run. */
KH_API char *KH_ResultJson(KelvoHost *host);

/* The last run's topics grouped again for about `topics` topics (0 chooses)
 * and `minTopicSize` (0 for the default rule), without clustering again:
 * the "overview" object of docs/JSON.md. NULL when the run kept no texts
 * (the option "topics" was not set) or there was no run. */
KH_API char *KH_TopicsJson(KelvoHost *host, int topics, int minTopicSize);

/* Adds the documents of a file or folder (its *.txt files in name order;
 * "-" for standard input) by the host's input rules; with the option
 * "lines" every non-empty line is a document, id FILE:N. Returns 1 when
 * everything was taken, 0 when something was refused or could not be
 * read (KH_LastError names the last refusal; the rest is still added). */
KH_API int KH_AddPath(KelvoHost *host, const char *path);

/* Writes the topic model of the last run (the option "topics" must have
 * been set) to `path`, a versioned file (docs/OVERVIEW.md) that
 * KH_AssignJson reads. Returns 1 on success. */
KH_API int KH_SaveModel(KelvoHost *host, const char *path);

/* Reads the topic model at `path` for KH_AssignJson. Returns 1 when it
 * loads with the handle's lexicon, 0 otherwise. */
KH_API int KH_LoadModel(KelvoHost *host, const char *path);

/* Places `count` texts (ids may be NULL: "#1", "#2", ... by the id rule)
 * among the topics of the model KH_LoadModel read, without clustering:
 * {"topicCount", "topics": [{"id", "label", "size"}], "documents": [{"id",
 * "preview", "topic" (-1 for Other), "score"}]}, one document per text in
 * order (a refused text is placed in Other with score 0). Deterministic.
 * NULL without a model. Does not touch the documents added for a run. */
KH_API char *KH_AssignJson(KelvoHost *host, const char *const *ids, const char *const *texts,
                           size_t count, int encoding);

/* Releases a string returned by this interface; NULL is ignored. */
KH_API void KH_Free(char *text);

/* The reason of the latest failure of this thread's calls; never NULL. */
KH_API const char *KH_LastError(void);

#ifdef __cplusplus
}
#endif

#endif /* KELVOHOST_H_ */
