// CParserCore: construction, lexicon lifecycle, Reset and Build. Document
// intake is in DocumentIntake.cpp.
#include "engine/CParserCore.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "base/TaskTeam.h"
#include "engine/CIndexerControl.h"
#include "engine/ClusterAssignment.h"
#include "engine/FeatureSelection.h"
#include "engine/SelectClusters.h"
#include "lexicon/BinaryFile.h"
#include "lexicon/LexiconFiles.h"

namespace kelvo {

namespace {

// The working buffers' sizes at Init; segmentation grows them.
constexpr size_t kIdCapacity = 1000;
// The most token-stream storage (word ids) an engine of small batches keeps
// between batches; its segmentation buffers keep their sizes at Init.
constexpr size_t kKeptStream = kFirstStreamCapacity;

}  // namespace

CParserCore::CParserCore(int32_t blockLimit)
    : message_{},
      maxClus_(kDefaultListLimit),
      maxDoc_(kDefaultListLimit),
      trackDocuments_(false),
      tokenCount_(0),
      blockLimit_(blockLimit) {}

// The index borrows slotMap_, which is destroyed before it: the index goes
// first.
CParserCore::~CParserCore() { index_.reset(); }

void CParserCore::ReleaseLexicon() {
  trie_.reset();
  wordList_.reset();
  stopTable_.reset();
  idBuffer_ = {};
  slotMap_.Release();
  contextCounter_.Release();
}

void CParserCore::EndBatch() {
  // Word ids noted in the stream that goes now and never coded are dropped.
  table_.ForgetPending();
  index_.reset();
  if (smallBatches_ && stream_.capacity() <= kKeptStream) {
    stream_.clear();
  } else {
    stream_ = {};
  }
  // Segmentation's buffers grow with the longest text; an engine of small
  // batches lets a long text's go (the next long text grows them again).
  if (smallBatches_ && idBuffer_.size() > kIdCapacity) idBuffer_ = {};
  documents_.clear();
  signatures_.Clear();
  tokenCount_ = 0;
}

bool CParserCore::Fail(const char* text) {
  std::snprintf(message_, sizeof message_, "%s", text);
  return false;
}

bool CParserCore::Init() {
  // A batch belongs to the lexicon that segmented it.
  EndBatch();
  ReleaseLexicon();
  message_[0] = '\0';

  // Loaded into locals and kept only when all three load, so an engine
  // unwound by an allocation failure holds no lexicon either.
  // The messages name the files: "Dict.pdat init failed!" and so on.
  auto trie = std::make_unique<CPDAT>();
  if (!trie->Load(kTrieFileName)) return Fail("Dict.pdat init failed!");
  auto words = std::make_unique<CWordList>();
  if (!words->Load(OpenRegularFileToRead(kWordListFileName, nullptr))) {
    return Fail("Dict.wordlist init failed!");
  }
  auto classes = std::make_unique<CUnigram>();
  if (!classes->Load(OpenRegularFileToRead(kClassFileName, nullptr))) {
    return Fail("stop.ung init failed!");
  }
  std::vector<int32_t> ids(kIdCapacity);
  trie_ = std::move(trie);
  wordList_ = std::move(words);
  stopTable_ = std::move(classes);
  idBuffer_ = std::move(ids);
  return true;
}

bool CParserCore::SharedInit(const CParserCore& source) {
  EndBatch();
  ReleaseLexicon();
  message_[0] = '\0';
  if (!source.initialised()) return Fail("engine not initialised!");
  std::vector<int32_t> ids(kIdCapacity);
  trie_ = source.trie_;
  wordList_ = source.wordList_;
  stopTable_ = source.stopTable_;
  idBuffer_ = std::move(ids);
  return true;
}

void CParserCore::setSmallBatches(bool on) {
  if (index_ != nullptr || on == smallBatches_) return;
  smallBatches_ = on;
  slotMap_.SetHashed(on);
  contextCounter_.Release();
  stream_ = {};
}

void CParserCore::Reset() {
  clusters_.clear();
  table_.Clear();
  EndBatch();
}

void CParserCore::CompactDocuments() {
  std::vector<bool> named(static_cast<size_t>(table_.size()), false);
  for (const ClusterRecord& cluster : clusters_) {
    for (const MemberEntry& member : cluster.members)
      named[static_cast<size_t>(member.document)] = true;
  }
  std::vector<int32_t> renumbered;
  table_.Compact(named, &renumbered);
  for (ClusterRecord& cluster : clusters_) {
    for (MemberEntry& member : cluster.members) {
      member.document = renumbered[static_cast<size_t>(member.document)];
    }
  }
}

bool CParserCore::MergeBuiltClusters(std::vector<ClusterRecord>& built, bool hadDocuments) {
  AssignmentInput input;
  input.table = &table_;
  input.words = wordList_.get();
  input.trackDocuments = trackDocuments_;
  input.maxClus = maxClus_;
  {
    ClusterAssignment assignment(clusters_, input);
    for (ClusterRecord& cluster : built) {
      if (!assignment.AssignCluster(cluster)) break;
    }
  }
  const bool capped = trackDocuments_ &&
                      static_cast<int64_t>(clusters_.size()) > 2 * static_cast<int64_t>(maxClus_);
  if (hadDocuments) {
    SelectClusters(clusters_, table_, maxClus_, maxDoc_);
    CompactDocuments();
  }
  return capped;
}

void CParserCore::Exit() {
  Reset();
  ReleaseLexicon();
}

bool CParserCore::Build() {
  message_[0] = '\0';
  lostBatch_ = false;
  if (!initialised()) return Fail("engine not initialised!");
  if (index_ == nullptr || stream_.empty()) return Fail("no content being added!");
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

  // Without a dense table every id is counted in the counter's sorted list:
  // the same counts, memory by the batch.
  contextCounter_.Resize(smallBatches_ ? 0 : index_->slotCount());
  FeatureContext context;
  context.stream = stream_.data();
  context.tokenCount = tokenCount_;
  context.streamCapacity = streamCapacity();
  context.classes = stopTable_.get();
  context.words = wordList_.get();
  context.counter = &contextCounter_;
  // The team's own threads end with the build; lent ones go back.
  TaskTeam team(finished != nullptr ? buildThreads_ : 1, buildRunner_);
  FeatureSelection selection(context);
  if (finished != nullptr) selection.Run(*finished, &team);

  AssignmentInput input;
  input.stream = stream_.data();
  input.tokenCount = tokenCount_;
  input.documents = &documents_;
  input.signatures = &signatures_;
  input.table = &table_;
  input.words = wordList_.get();
  input.trackDocuments = trackDocuments_;
  input.maxClus = maxClus_;
  // On several threads the members' word ids are coded on the team after
  // the assignment (a batch that ends before forgets them: EndBatch).
  input.pendingWordIds = team.size() > 1;
  {
    ClusterAssignment assignment(clusters_, input);
    for (const RankedIndex& ranked : selection.order()) {
      assignment.AssignCandidate(selection.candidates()[static_cast<size_t>(ranked.index)]);
    }
  }
  if (input.pendingWordIds) table_.EncodePending(&team);
  if (!documents_.empty() && !keepBuiltClusters_) {
    SelectClusters(clusters_, table_, maxClus_, maxDoc_);
    CompactDocuments();
  }

  // The candidates read the index in place: release them before it.
  selection.candidates().clear();
  return true;
}

}  // namespace kelvo
