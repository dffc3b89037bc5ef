/*
 * Keeps a candidate's neighbour counts and turns them into a sorted list of extensions. Add sends
 * each id to the dense table, the -1 counter or others_; Finish sorts others_, which both distinct
 * and CollectExtensions rely on. Clear resets just the touched entries and has to run before the
 * next count.
 */
#include "engine/ContextCounter.h"

#include <algorithm>
#include <new>

namespace kelvo {

void ContextCounter::Resize(int32_t size) {
  if (size < 0) size = 0;
  if (size == denseSize_) return;
  // Runs while the old table is still there, because touched_ holds indexes into it.
  Clear();
  try {
    std::vector<int32_t> fresh(static_cast<size_t>(size), 0);
    dense_.swap(fresh);
    denseSize_ = size;
  } catch (const std::bad_alloc&) {
    Release();
  }
}

void ContextCounter::Release() {
  std::vector<int32_t>().swap(dense_);
  denseSize_ = 0;
  std::vector<int32_t>().swap(touched_);
  std::vector<int32_t>().swap(others_);
  minusOnes_ = negatives_ = distinctOthers_ = 0;
}

void ContextCounter::Finish() {
  std::sort(others_.begin(), others_.end());
  distinctOthers_ = 0;
  for (size_t k = 0; k < others_.size(); ++k) {
    if (k == 0 || others_[k] != others_[k - 1]) ++distinctOthers_;
  }
}

int64_t ContextCounter::distinct() const {
  return static_cast<int64_t>(touched_.size()) + distinctOthers_ + (minusOnes_ > 0 ? 1 : 0);
}

void ContextCounter::CollectExtensions(int32_t minCount, const CUnigram* classes,
                                       std::vector<Extension>* out) const {
  const size_t first = out->size();
  auto accepted = [&](int32_t id, int64_t count) {
    return id >= 0 && count >= minCount && (classes == nullptr || !classes->IsStopWord(id));
  };
  // Counted first, so that the list is allocated once at its final size.
  size_t wanted = 0;
  for (int32_t id : touched_) wanted += accepted(id, dense_[static_cast<size_t>(id)]) ? 1 : 0;
  // With ids in others_ the wanted total could be too low, so no room is reserved then.
  if (wanted > 0 && others_.empty()) out->reserve(first + wanted);
  for (int32_t id : touched_) {
    const int32_t count = dense_[static_cast<size_t>(id)];
    if (accepted(id, count)) out->push_back(Extension{id, count});
  }
  // Equal ids are neighbours after Finish: 7, 7, 9 is read as 7 with count 2, then 9 with count 1.
  for (size_t k = 0; k < others_.size();) {
    size_t end = k;
    while (end < others_.size() && others_[end] == others_[k]) ++end;
    const int64_t count = static_cast<int64_t>(end - k);
    if (accepted(others_[k], count)) {
      out->push_back(Extension{others_[k], static_cast<int32_t>(count)});
    }
    k = end;
  }
  // Only the part appended here is sorted; what the list held before keeps its place.
  std::sort(out->begin() + static_cast<std::ptrdiff_t>(first), out->end(),
            [](const Extension& a, const Extension& b) { return a.wordId < b.wordId; });
}

void ContextCounter::Clear() {
  for (int32_t id : touched_) dense_[static_cast<size_t>(id)] = 0;
  touched_.clear();
  others_.clear();
  minusOnes_ = negatives_ = distinctOthers_ = 0;
}

}  // namespace kelvo
