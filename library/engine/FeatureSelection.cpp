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

void FeatureSelection::Run(const CIndexer& index) {
  context_.threshold = ChooseThreshold(index);
  if (index.finalised()) {
    MakeOneWordCandidates(index);
    Grow(index);
  }
  SortByCandidateOrder(order_);
}

void FeatureSelection::MakeOneWordCandidates(const CIndexer& index) {
  const std::vector<int32_t>& words = index.words();  // ascending word ids
  const std::vector<DirectoryEntry>& entries = index.entries();
  for (size_t k = 0; k < words.size(); ++k) {
    const int32_t w = words[k];
    const int32_t count = entries[k].count;
    if (count < context_.threshold) continue;
    const int32_t wordClass = context_.ClassOf(w);
    if (wordClass == kStopWord || wordClass == kNeverStartsFeature) continue;
    PhraseCandidate candidate;
    candidate.words[0] = w;
    candidate.wordCount = 1;
    candidate.occurrenceCount = count;
    candidate.occurrences = index.postings() + entries[k].offset;
    if (MeasureContexts(candidate, context_)) {
      ScoreCandidate(candidate, context_);
      candidates_.push_back(std::move(candidate));
    }
  }
}

void FeatureSelection::Grow(const CIndexer& index) {
  for (size_t i = 0; i < candidates_.size(); ++i) {
    PhraseCandidate& parent = candidates_[i];
    if (parent.wordCount >= PhraseCandidate::kMaxWords) {
      // Made and weighed, but neither grown nor ever assigned.
      std::vector<Extension>().swap(parent.extensions);
      parent.ReleaseOccurrences();
      continue;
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
      if (!JoinOccurrences(parent, postings, count, extension.frequency, &grown,
                           index.ascending())) {
        continue;
      }
      if (MeasureContexts(grown, context_)) {
        ScoreCandidate(grown, context_);
        candidates_.push_back(std::move(grown));
      }
    }
    order_.push_back(RankedIndex{static_cast<int32_t>(i), parent.weight});
    // A weightless candidate is never assigned; its children are made, so its
    // own occurrence list is no longer needed.
    if (!(parent.weight > 0)) parent.ReleaseOccurrences();
  }
}

}  // namespace kelvo
