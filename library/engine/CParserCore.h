// CParserCore: one complete clustering engine. It owns a lexicon (trie, word
// list, class table), the current batch (token stream, inverted index,
// signed documents) and the clusters of all builds since the last Reset.
//
// Lifecycle: constructed (no lexicon) -> Init -> ready -> AddDocument ->
// collecting -> Build (or Reset) -> ready again; Exit returns to constructed.
#ifndef KELVO_ENGINE_CPARSERCORE_H_
#define KELVO_ENGINE_CPARSERCORE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/TaskRunner.h"
#include "engine/BatchSignatures.h"
#include "engine/ClusterRecord.h"
#include "engine/ContextCounter.h"
#include "engine/DocumentTable.h"
#include "engine/EngineLimits.h"
#include "engine/WordSlotMap.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"

namespace kelvo {

class CIndexerControl;

class CParserCore {
 public:
  // An engine without a lexicon whose index saves a block file every
  // `blockLimit` postings (tests pass a small one).
  explicit CParserCore(int32_t blockLimit = kDefaultBlockLimit);
  CParserCore(const CParserCore&) = delete;
  CParserCore& operator=(const CParserCore&) = delete;
  ~CParserCore();

  // Loads "Dict.pdat", "Dict.wordlist" and "stop.ung" from the working
  // directory. On failure writes "<file> init failed!" to message() and holds
  // no lexicon. On an engine already initialised, releases the old lexicon
  // first, and with it the current batch, whose ids belong to that lexicon.
  // Does not touch maxClus, maxDoc, trackDocuments or clusters.
  bool Init();
  // As Init, but takes `source`'s lexicon (initialised) instead of loading
  // one: both engines then read the same tables, which stay while either
  // holds them.
  bool SharedInit(const CParserCore& source);
  // Adds one text to the batch under a signature (empty: tokens without a
  // document record). False with message() set when the signature is null,
  // memory runs out, or the engine has no lexicon. When an allocation
  // failure unwinds it after the text's tokens joined the stream, the text
  // stays in the batch as a refused record (empty signature), which no
  // cluster lists, so the other documents stay as they were.
  bool AddDocument(const char* text, const char* signature);
  // As AddDocument for a text that Segment (of any engine with the same
  // lexicon) cut into ids[0..count): the same batch and the same answers,
  // without segmenting here.
  bool AddSegmentedDocument(const int32_t* ids, int32_t count, const char* signature);
  // Cuts a text (null: empty) into word ids with the engine's lexicon, as
  // AddDocument does, into *ids (resized to at least count + 2); returns the
  // count, or -1 without a lexicon or for a text too long to segment.
  // Touches no batch.
  int32_t Segment(const char* text, std::vector<int32_t>* ids);
  // Turns the batch into clusters, merges them into clusters() and ends the
  // batch. False ("no content being added!") when there is no batch. The
  // batch ends also when an allocation failure unwinds the build; clusters()
  // then holds what was merged into it before. When a block of the batch's
  // index cannot be read back, the batch ends unbuilt: false, lostBatch(),
  // and message() names the block; clusters() is unchanged.
  bool Build();
  // Whether the last Build failed with a batch to build (see Build).
  bool lostBatch() const { return lostBatch_; }
  // Drops the batch and every cluster; keeps lexicon, limits and switches.
  void Reset();
  // Reset, then releases the lexicon and working buffers.
  void Exit();

  // Read access for the library interface.
  std::vector<ClusterRecord>& clusters() { return clusters_; }
  const std::vector<ClusterRecord>& clusters() const { return clusters_; }
  const char* message() const { return message_; }
  // The documents the clusters' members refer to.
  DocumentTable& documentTable() { return table_; }
  const DocumentTable& documentTable() const { return table_; }
  const CWordList* wordList() const { return wordList_.get(); }
  const CUnigram* stopTable() const { return stopTable_.get(); }
  const CPDAT* trie() const { return trie_.get(); }
  bool initialised() const { return trie_ != nullptr; }

  int32_t maxClus() const { return maxClus_; }
  int32_t maxDoc() const { return maxDoc_; }
  bool trackDocuments() const { return trackDocuments_; }
  void setMaxClus(int32_t value) { maxClus_ = value; }
  void setMaxDoc(int32_t value) { maxDoc_ = value; }
  void setTrackDocuments(bool on) { trackDocuments_ = on; }
  // Whether the working tables are sized by the batch rather than by the
  // lexicon, and a small token stream is kept from batch to batch: for
  // engines whose batches are one text or one cluster (scratch engines on
  // worker threads), so that each costs little while it waits. The results
  // are the same either way. Changes nothing while a batch is open.
  bool smallBatches() const { return smallBatches_; }
  void setSmallBatches(bool on);
  // Threads a build's feature selection runs on, the calling one included
  // (1, the default: the calling thread alone). The result is the same for
  // every count. Without a runner the threads live only while a build
  // runs; with one (not null, outliving its use here) the build borrows the
  // runner's threads instead, as many as it has up to `threads` - 1, and
  // starts none.
  int buildThreads() const { return buildThreads_; }
  void setBuildThreads(int threads, TaskRunner* runner = nullptr) {
    buildThreads_ = threads < 1 ? 1 : threads;
    buildRunner_ = runner;
  }

  // Tokens past which a batch is built by itself (kAutomaticBuildTokens
  // unless set): the document whose tokens take the batch beyond it is the
  // batch's last. For tests and for callers that cut batches themselves.
  int32_t automaticBuild() const { return automaticBuild_; }
  void setAutomaticBuild(int32_t tokens) { automaticBuild_ = tokens < 1 ? 1 : tokens; }
  // Whether a build leaves its clusters as the assignment made them: in the
  // candidate order, every member kept, no trimming to maxClus and maxDoc
  // and no compaction of the document table. maxClus then only caps the
  // assignment (2 * maxClus records). For a batch built alone whose
  // clusters are merged into a kept list elsewhere (MergeBuiltClusters).
  bool keepBuiltClusters() const { return keepBuiltClusters_; }
  void setKeepBuiltClusters(bool on) { keepBuiltClusters_ = on; }
  // Merges the clusters of one batch built elsewhere into clusters(), as a
  // build merges its own: `built` in the order its assignment made them,
  // their members numbered in documentTable() (added by the caller, once
  // per document), each merged by name or appended until the list holds
  // more than 2 * maxClus records; then, when `hadDocuments`, trimmed to
  // maxClus and maxDoc with the table compacted. Returns whether the list
  // met that cap (a further cluster of `built` would have been dropped).
  bool MergeBuiltClusters(std::vector<ClusterRecord>& built, bool hadDocuments);
  // Drops the table's documents that no cluster names any more.
  void CompactDocuments();

  // Batch state, for tests and the build.
  int32_t tokenCount() const { return tokenCount_; }
  // Word ids the stream holds; kFirstStreamCapacity while there is none.
  int32_t streamCapacity() const {
    return stream_.empty() ? kFirstStreamCapacity : static_cast<int32_t>(stream_.size());
  }
  // The batch's tokens, nullptr while there is no batch.
  const int32_t* stream() const { return stream_.empty() ? nullptr : stream_.data(); }
  const std::vector<DocumentRecord>& documents() const { return documents_; }
  std::string_view SignatureOf(const DocumentRecord& record) const {
    return signatures_.Signature(record.document);
  }
  const CIndexerControl* index() const { return index_.get(); }

 private:
  // Releases trie, word list, class table and the working buffers.
  void ReleaseLexicon();
  // Destroys index and stream and forgets the batch's documents.
  void EndBatch();
  // AddDocument of `text`, or with `text` null of ids[0..count).
  bool AddTokens(const char* text, const int32_t* ids, int32_t count, const char* signature);
  // Writes `text` to message() and returns false: every engine failure.
  bool Fail(const char* text);

  // Ends the engine's batch when it goes out of scope.
  class BatchEnd {
   public:
    explicit BatchEnd(CParserCore& engine) : engine_(engine) {}
    ~BatchEnd() { engine_.EndBatch(); }
    BatchEnd(const BatchEnd&) = delete;
    BatchEnd& operator=(const BatchEnd&) = delete;

   private:
    CParserCore& engine_;
  };

  std::vector<ClusterRecord> clusters_;  // all builds since construction or Reset
  char message_[kMessageSize];           // last error text, NUL-terminated
  // The lexicon, from Init to Exit; read only once loaded, so engines that
  // share it (SharedInit) may read it on several threads at once.
  std::shared_ptr<const CWordList> wordList_;
  int32_t maxClus_;                            // clusters a build keeps
  int32_t maxDoc_;                             // members a build keeps per cluster
  bool trackDocuments_;                        // count documents twice at most, keep word ids
  bool lostBatch_ = false;                     // the last Build could not build its batch
  bool smallBatches_ = false;                  // see setSmallBatches
  int buildThreads_ = 1;                       // see setBuildThreads
  TaskRunner* buildRunner_ = nullptr;          // see setBuildThreads
  std::shared_ptr<const CPDAT> trie_;          // from Init to Exit
  std::shared_ptr<const CUnigram> stopTable_;  // word classes, from Init to Exit
  std::vector<int32_t> idBuffer_;              // the text being added, as ids; from Init to Exit
  std::unique_ptr<CIndexerControl> index_;     // the batch's index, or none
  std::vector<int32_t> stream_;            // the batch's tokens (its size the capacity), or none
  int32_t tokenCount_;                     // ids in stream_
  int32_t blockLimit_;                     // postings an index block holds
  std::vector<DocumentRecord> documents_;  // the batch's signed texts, in order
  BatchSignatures signatures_;             // their signatures, numbered at intake
  DocumentTable table_;                    // the clusters' member documents
  // For batches cut and merged by the caller.
  bool keepBuiltClusters_ = false;                  // see setKeepBuiltClusters
  int32_t automaticBuild_ = kAutomaticBuildTokens;  // see setAutomaticBuild
  // Scratch reused from batch to batch, sized by the trie's word ids: the
  // collecting index's word slots and the build's context counts.
  WordSlotMap slotMap_;
  ContextCounter contextCounter_;
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CPARSERCORE_H_
