// CParserCore: construction, lexicon lifecycle, Reset and Build. Document
// intake is in DocumentIntake.cpp.
#include "engine/CParserCore.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/CIndexerControl.h"
#include "engine/ClusterAssignment.h"
#include "engine/FeatureSelection.h"
#include "engine/SelectClusters.h"
#include "lexicon/BinaryFile.h"

namespace kelvo {

namespace {

constexpr uint32_t kIdCapacity = 1000;
constexpr uint32_t kTextCapacity = 4000;
constexpr int32_t kStreamCapacity = 10000;

}  // namespace

CParserCore::CParserCore()
    : message_{},
      wordList_(nullptr),
      maxClus_(2000),
      maxDoc_(2000),
      trackDocuments_(false),
      trie_(nullptr),
      stopTable_(nullptr),
      idCapacity_(kIdCapacity),
      idBuffer_(nullptr),
      textCapacity_(kTextCapacity),
      textBuffer_(nullptr),
      index_(nullptr),
      streamCapacity_(kStreamCapacity),
      stream_(nullptr),
      tokenCount_(0) {}

CParserCore::~CParserCore() {
  // Exit is the proper release; an engine destroyed without it still frees
  // everything it holds, once.
  Exit();
}

void CParserCore::ReleaseLexicon() {
  delete trie_;
  trie_ = nullptr;
  delete wordList_;
  wordList_ = nullptr;
  delete stopTable_;
  stopTable_ = nullptr;
  std::free(idBuffer_);
  idBuffer_ = nullptr;
  std::free(textBuffer_);
  textBuffer_ = nullptr;
  slotMap_.Release();
  contextCounter_.Release();
}

void CParserCore::EndBatch() {
  delete index_;
  index_ = nullptr;
  std::free(stream_);
  stream_ = nullptr;
  documents_.clear();
  signatures_.Clear();
  tokenCount_ = 0;
  streamCapacity_ = kStreamCapacity;
}

bool CParserCore::Fail(const char* text) {
  std::snprintf(message_, sizeof message_, "%s", text);
  return false;
}

bool CParserCore::Init() {
  // A batch belongs to the lexicon that segmented it.
  EndBatch();
  ReleaseLexicon();
  idCapacity_ = kIdCapacity;
  textCapacity_ = kTextCapacity;
  streamCapacity_ = kStreamCapacity;
  tokenCount_ = 0;
  message_[0] = '\0';

  // Loaded into locals and kept only when all three load, so an engine
  // unwound by an allocation failure holds no lexicon either.
  std::unique_ptr<CPDAT> trie(new CPDAT);
  if (!trie->Load("Dict.pdat")) return Fail("Dict.pdat init failed!");
  std::unique_ptr<CWordList> words(new CWordList);
  if (!words->Load(OpenRegularFile("Dict.wordlist", nullptr))) {
    return Fail("Dict.wordlist init failed!");
  }
  std::unique_ptr<CUnigram> classes(new CUnigram);
  if (!classes->Load(OpenRegularFile("stop.ung", nullptr))) return Fail("stop.ung init failed!");
  idBuffer_ = static_cast<int32_t*>(std::calloc(idCapacity_, sizeof(int32_t)));
  textBuffer_ = static_cast<char*>(std::calloc(textCapacity_, 1));
  if (idBuffer_ == nullptr || textBuffer_ == nullptr) {
    ReleaseLexicon();
    return Fail("memory malloc failed when initialising!");
  }
  trie_ = trie.release();
  wordList_ = words.release();
  stopTable_ = classes.release();
  return true;
}

void CParserCore::Reset() {
  clusters_.clear();
  table_.Clear();
  EndBatch();
}

void CParserCore::CompactDocuments() {
  std::vector<bool> named(static_cast<size_t>(table_.size()), false);
  for (const ClusterRecord& cluster : clusters_) {
    for (const MemberEntry& member : cluster.members) named[static_cast<size_t>(member.document)] = true;
  }
  std::vector<int32_t> renumbered;
  table_.Compact(named, &renumbered);
  for (ClusterRecord& cluster : clusters_) {
    for (MemberEntry& member : cluster.members) {
      member.document = renumbered[static_cast<size_t>(member.document)];
    }
  }
}

void CParserCore::Exit() {
  Reset();
  ReleaseLexicon();
}

bool CParserCore::Build() {
  message_[0] = '\0';
  lostBatch_ = false;
  if (!initialised()) return Fail("engine not initialised!");
  if (index_ == nullptr || stream_ == nullptr) return Fail("no content being added!");
  // The batch ends with the build, also when an allocation failure unwinds
  // it with the index half merged. Declared first, so it runs after the
  // candidates that read the index are gone.
  const BatchEnd end(*this);
  // Finish the index; from here on it is only read.
  const Status merged = index_->MergeBlocks();
  if (!merged.ok()) {
    lostBatch_ = true;
    return Fail(merged.error().c_str());
  }
  const CIndexer* finished = index_->current();
  if (index_->current() != nullptr) index_->current()->Compact();

  contextCounter_.Resize(index_->slotCount());
  FeatureContext context;
  context.stream = stream_;
  context.tokenCount = tokenCount_;
  context.streamCapacity = streamCapacity_;
  context.classes = stopTable_;
  context.words = wordList_;
  context.counter = &contextCounter_;
  FeatureSelection selection(context);
  if (finished != nullptr) selection.Run(*finished);

  AssignmentInput input;
  input.stream = stream_;
  input.tokenCount = tokenCount_;
  input.documents = &documents_;
  input.signatures = &signatures_;
  input.table = &table_;
  input.words = wordList_;
  input.trackDocuments = trackDocuments_;
  input.maxClus = maxClus_;
  {
    ClusterAssignment assignment(clusters_, input);
    for (const RankedIndex& ranked : selection.order()) {
      assignment.AssignCandidate(selection.candidates()[static_cast<size_t>(ranked.index)]);
    }
  }
  if (!documents_.empty()) {
    SelectClusters(clusters_, table_, maxClus_, maxDoc_);
    CompactDocuments();
  }

  // The candidates read the index in place: release them before it.
  selection.candidates().clear();
  return true;
}

}  // namespace kelvo
