#include "engine/FeatureSelection.h"

#include <algorithm>
#include <utility>

#include "engine/JoinOccurrences.h"
#include "engine/MeasureContexts.h"
#include "engine/ScoreCandidate.h"

namespace kelvo {

namespace {

// The average taken for an index without postings: T is then 80000.
constexpr int64_t kAverageOfEmptyIndex = 800000;
// On a team: items (words or parents) a round takes, and items per task. A
// window bounds the candidates held twice, in the tasks and in the store;
// tasks are small, so that a few costly items do not keep a round waiting.
constexpr size_t kWindowItems = 1024;
constexpr size_t kTaskItems = 4;

// Makes and weighs the one-word candidate of the index's k-th word and
// appends it to *out (a CandidateStore or a vector of candidates) when it is
// accepted.
template <typename Store>
void MakeOneWordCandidate(const CIndexer& index, size_t k, const FeatureContext& context,
                          Store* out) {
  const int32_t w = index.words()[k];  // ascending word ids
  const DirectoryEntry& entry = index.entries()[k];
  if (entry.count < context.threshold) return;
  const int32_t wordClass = context.ClassOf(w);
  if (wordClass == kStopWord || wordClass == kNeverStartsFeature) return;
  PhraseCandidate candidate;
  candidate.words[0] = w;
  candidate.wordCount = 1;
  candidate.occurrenceCount = entry.count;
  candidate.occurrences = index.postings() + entry.offset;
  if (MeasureContexts(candidate, context)) {
    ScoreCandidate(candidate, context);
    out->push_back(std::move(candidate));
  }
}

// Grows `parent` one word to the right by each of its extensions and appends
// the accepted children to *out (a CandidateStore or a vector of candidates)
// in extension order; then lets go of what the parent no longer needs.
// Returns whether the parent goes in the candidate order (fewer than 50 words).
template <typename Store>
bool GrowCandidate(PhraseCandidate& parent, const CIndexer& index, const FeatureContext& context,
                   Store* out) {
  if (parent.wordCount >= PhraseCandidate::kMaxWords) {
    // Made and weighed, but neither grown nor ever assigned.
    std::vector<Extension>().swap(parent.extensions);
    parent.ReleaseOccurrences();
    return false;
  }
  std::vector<Extension> extensions;
  extensions.swap(parent.extensions);
  for (const Extension& extension : extensions) {
    PhraseCandidate grown;
    std::copy(parent.words, parent.words + parent.wordCount, grown.words);
    grown.words[parent.wordCount] = extension.wordId;
    grown.wordCount = parent.wordCount + 1;
    int32_t count = 0;
    const Posting* postings = index.PostingsOf(extension.wordId, &count);
    if (!JoinOccurrences(parent, postings, count, extension.frequency, &grown, index.ascending())) {
      continue;
    }
    if (MeasureContexts(grown, context)) {
      ScoreCandidate(grown, context);
      out->push_back(std::move(grown));
    }
  }
  // A weightless candidate is never assigned; its children are made, so its
  // own occurrence list is no longer needed.
  if (!(parent.weight > 0)) parent.ReleaseOccurrences();
  return true;
}

}  // namespace

int32_t ChooseThreshold(const CIndexer& index) {
  int64_t sum = 0;
  int64_t words = 0;
  if (index.finalised()) {
    // Only the words with postings are listed; the others add nothing.
    for (const DirectoryEntry& entry : index.entries()) {
      if (entry.count > 0) {
        sum += entry.count;
        ++words;
      }
    }
  }
  const int64_t average = words == 0 ? kAverageOfEmptyIndex : sum / words;
  const int64_t threshold = average / 10;
  return threshold < 2 ? 2 : static_cast<int32_t>(threshold);
}

FeatureSelection::FeatureSelection(const FeatureContext& context) : context_(context) {}

void FeatureSelection::Run(const CIndexer& index, TaskTeam* team) {
  context_.threshold = ChooseThreshold(index);
  if (index.finalised()) {
    TaskTeam alone(1);
    team_ = team != nullptr ? team : &alone;
    PrepareMembers();
    MakeOneWordCandidates(index);
    Grow(index);
    memberContexts_.clear();
    memberCounters_.clear();
    team_ = nullptr;
  }
  SortByCandidateOrder(order_);
}

void FeatureSelection::PrepareMembers() {
  const int members = team_->size();
  memberContexts_.assign(static_cast<size_t>(members), context_);
  memberCounters_.clear();
  for (int m = 1; m < members; ++m) {
    auto counter = std::make_unique<ContextCounter>();
    counter->Resize(context_.counter->size());
    memberContexts_[static_cast<size_t>(m)].counter = counter.get();
    memberCounters_.push_back(std::move(counter));
  }
}

template <typename Make, typename Cost>
void FeatureSelection::MakeInItemOrder(size_t begin, size_t end, const Make& make,
                                       const Cost& cost) {
  // A team of one would run the tasks in order on the caller: the items
  // append straight to the store, with no task lists to fill and empty.
  if (team_->size() == 1) {
    for (size_t k = begin; k < end; ++k) make(k, memberContexts_[0], &candidates_);
    return;
  }
  std::vector<std::vector<PhraseCandidate>> made;
  for (size_t from = begin; from < end; from += kWindowItems) {
    const size_t to = std::min(end, from + kWindowItems);
    made.clear();
    made.resize((to - from + kTaskItems - 1) / kTaskItems);
    team_->Run(made.size(), [&](size_t task, int member) {
      const size_t first = from + task * kTaskItems;
      const size_t last = std::min(to, first + kTaskItems);
      size_t room = 0;
      for (size_t k = first; k < last; ++k) room += cost(k);
      std::vector<PhraseCandidate>& out = made[task];
      out.reserve(room);
      const FeatureContext& context = memberContexts_[static_cast<size_t>(member)];
      for (size_t k = first; k < last; ++k) make(k, context, &out);
    });
    for (std::vector<PhraseCandidate>& list : made) {
      for (PhraseCandidate& candidate : list) candidates_.push_back(std::move(candidate));
      std::vector<PhraseCandidate>().swap(list);
    }
  }
}

void FeatureSelection::MakeOneWordCandidates(const CIndexer& index) {
  MakeInItemOrder(
      0, index.words().size(),
      [&index](size_t k, const FeatureContext& context, auto* out) {
        MakeOneWordCandidate(index, k, context, out);
      },
      [&index, this](size_t k) {
        return index.entries()[k].count < context_.threshold ? size_t{0} : size_t{1};
      });
}

void FeatureSelection::Grow(const CIndexer& index) {
  // Level by level: the parents [begin, end) are the candidates made by the
  // level before, their children the next level.
  size_t begin = 0;
  while (begin < candidates_.size()) {
    const size_t end = candidates_.size();
    MakeInItemOrder(
        begin, end,
        [&index, this](size_t i, const FeatureContext& context, auto* out) {
          GrowCandidate(candidates_[i], index, context, out);
        },
        [this](size_t i) {
          const PhraseCandidate& parent = candidates_[i];
          return parent.wordCount >= PhraseCandidate::kMaxWords ? size_t{0}
                                                                : parent.extensions.size();
        });
    for (size_t i = begin; i < end; ++i) {
      const PhraseCandidate& parent = candidates_[i];
      if (parent.wordCount < PhraseCandidate::kMaxWords) {
        order_.push_back(RankedIndex{static_cast<int32_t>(i), parent.weight});
      }
    }
    begin = end;
  }
}

}  // namespace kelvo
