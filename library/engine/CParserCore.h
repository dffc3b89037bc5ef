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
#include <string>
#include <vector>

#include "engine/ClusterRecord.h"
#include "engine/ContextCounter.h"
#include "engine/WordSlotMap.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"

namespace kelvo {

class CIndexerControl;

class CParserCore {
 public:
  static constexpr int kMessageSize = 10000;

  CParserCore();
  CParserCore(const CParserCore&) = delete;
  CParserCore& operator=(const CParserCore&) = delete;
  virtual ~CParserCore();

  // Loads "Dict.pdat", "Dict.wordlist" and "stop.ung" from the working
  // directory. On failure writes "<file> init failed!" to message() and holds
  // no lexicon. On an engine already initialised, releases the old lexicon
  // first. Does not touch maxClus, maxDoc, trackDocuments or clusters.
  bool Init();
  // Adds one text to the batch under a signature (empty: tokens without a
  // document record). False with message() set when the signature is null,
  // memory runs out, or the engine has no lexicon.
  bool AddDocument(const char* text, const char* signature);
  // Turns the batch into clusters, merges them into clusters() and ends the
  // batch. False ("no content being added!") when there is no batch.
  bool Build();
  // Drops the batch and every cluster; keeps lexicon, limits and switches.
  void Reset();
  // Reset, then releases the lexicon and working buffers.
  void Exit();

  // Read access for the library interface.
  std::vector<ClusterRecord>& clusters() { return clusters_; }
  const std::vector<ClusterRecord>& clusters() const { return clusters_; }
  const char* message() const { return message_; }
  const CWordList* wordList() const { return wordList_; }
  const CUnigram* stopTable() const { return stopTable_; }
  const CPDAT* trie() const { return trie_; }
  bool initialised() const { return trie_ != nullptr; }

  int32_t maxClus() const { return maxClus_; }
  int32_t maxDoc() const { return maxDoc_; }
  bool trackDocuments() const { return trackDocuments_; }
  void setMaxClus(int32_t value) { maxClus_ = value; }
  void setMaxDoc(int32_t value) { maxDoc_ = value; }
  void setTrackDocuments(bool on) { trackDocuments_ = on; }

  // Batch state, for tests and the build.
  int32_t tokenCount() const { return tokenCount_; }
  int32_t streamCapacity() const { return streamCapacity_; }
  const int32_t* stream() const { return stream_; }
  const std::vector<DocumentRecord>& documents() const { return documents_; }
  const CIndexerControl* index() const { return index_; }

 private:
  // Releases trie, word list, class table and the working buffers.
  void ReleaseLexicon();
  // Destroys index and stream and forgets the batch's documents.
  void EndBatch();

  std::vector<ClusterRecord> clusters_;
  char message_[kMessageSize];
  CWordList* wordList_;
  int32_t maxClus_;
  int32_t maxDoc_;
  bool trackDocuments_;
  CPDAT* trie_;
  CUnigram* stopTable_;
  uint32_t idCapacity_;
  int32_t* idBuffer_;
  uint32_t textCapacity_;
  char* textBuffer_;
  CIndexerControl* index_;
  int32_t streamCapacity_;
  int32_t* stream_;
  int32_t tokenCount_;
  std::vector<DocumentRecord> documents_;
  // Scratch reused from batch to batch, sized by the trie's word ids: the
  // collecting index's word slots and the build's context counts.
  WordSlotMap slotMap_;
  ContextCounter contextCounter_;
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CPARSERCORE_H_
