// CParserCore: construction, lexicon lifecycle, Reset and Build. Document
// intake is in DocumentIntake.cpp.
#include "engine/CParserCore.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/CIndexerControl.h"
#include "engine/ClusterAssignment.h"
#include "engine/FeatureSelection.h"
#include "engine/SelectClusters.h"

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

bool CParserCore::Init() {
  // A batch belongs to the lexicon that segmented it.
  EndBatch();
  ReleaseLexicon();
  idCapacity_ = kIdCapacity;
  textCapacity_ = kTextCapacity;
  streamCapacity_ = kStreamCapacity;
  tokenCount_ = 0;
  message_[0] = '\0';

  trie_ = new (std::nothrow) CPDAT;
  if (trie_ == nullptr || !trie_->Load("Dict.pdat")) {
    std::snprintf(message_, sizeof message_, "Dict.pdat init failed!");
    ReleaseLexicon();
    return false;
  }
  wordList_ = new (std::nothrow) CWordList;
  std::FILE* file = wordList_ == nullptr ? nullptr : std::fopen("Dict.wordlist", "rb");
  if (file == nullptr || !wordList_->Load(file)) {
    std::snprintf(message_, sizeof message_, "Dict.wordlist init failed!");
    ReleaseLexicon();
    return false;
  }
  stopTable_ = new (std::nothrow) CUnigram;
  file = stopTable_ == nullptr ? nullptr : std::fopen("stop.ung", "rb");
  if (file == nullptr || !stopTable_->Load(file)) {
    std::snprintf(message_, sizeof message_, "stop.ung init failed!");
    ReleaseLexicon();
    return false;
  }
  idBuffer_ = static_cast<int32_t*>(std::calloc(idCapacity_, sizeof(int32_t)));
  textBuffer_ = static_cast<char*>(std::calloc(textCapacity_, 1));
  if (idBuffer_ == nullptr || textBuffer_ == nullptr) {
    std::snprintf(message_, sizeof message_, "memory malloc failed when initialising!");
    ReleaseLexicon();
    return false;
  }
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
  if (!initialised()) {
    std::snprintf(message_, sizeof message_, "engine not initialised!");
    return false;
  }
  if (index_ == nullptr || stream_ == nullptr) {
    std::snprintf(message_, sizeof message_, "no content being added!");
    return false;
  }

  // Finish the index; from here on it is only read.
  index_->MergeBlocks();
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
  EndBatch();
  return true;
}

}  // namespace kelvo
