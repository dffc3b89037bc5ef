/*
 * Keeps one entry per document, whose signature and folded word ids lie in two chunked arenas that
 * the entry points into. Add codes the ids at once through `coding_`; AddPending stores the
 * signature but only notes where the caller's ids are, and EncodePending later codes them in
 * batches and fills in the entries. ForgetPending ends a pending phase that was not completed.
 * Compact rebuilds entries and arenas together, so document numbers and signature pointers taken
 * earlier must be renewed after it.
 */
#include "engine/DocumentTable.h"

#include <algorithm>

#include "engine/RepeatCode.h"

namespace kelvo {

int32_t DocumentTable::Add(std::string_view signature, const int32_t* wordIds, size_t wordCount) {
  // Room first, so that the push_back below cannot throw.
  if (entries_.size() == entries_.capacity()) entries_.reserve(2 * entries_.size() + 8);
  // The entry is pushed last, so a throw here or in either Append leaves no half-filled entry
  // behind.
  EncodeRepeats(wordIds, wordCount, &coding_);
  Entry entry;
  entry.signature = signatures_.Append(signature.data(), signature.size(), true);
  entry.codes = words_.Append(coding_.data(), coding_.size(), false);
  entry.signatureLength = static_cast<uint32_t>(signature.size());
  entry.wordCount = static_cast<int32_t>(wordCount);
  entry.codeCount = static_cast<int32_t>(coding_.size());
  entries_.push_back(entry);
  return static_cast<int32_t>(entries_.size() - 1);
}

// Both vectors get their room before anything is stored: an entry pushed without its pending
// record would never be coded. The record holds an index, not a pointer, because `entries_` may
// move as it grows.
int32_t DocumentTable::AddPending(std::string_view signature, const int32_t* wordIds,
                                  size_t wordCount) {
  if (entries_.size() == entries_.capacity()) entries_.reserve(2 * entries_.size() + 8);
  if (pending_.size() == pending_.capacity()) pending_.reserve(2 * pending_.size() + 8);
  Entry entry;
  entry.signature = signatures_.Append(signature.data(), signature.size(), true);
  entry.codes = nullptr;
  entry.signatureLength = static_cast<uint32_t>(signature.size());
  entry.wordCount = static_cast<int32_t>(wordCount);
  entry.codeCount = 0;
  entries_.push_back(entry);
  pending_.push_back(Pending{entries_.size() - 1, wordIds, wordCount});
  return static_cast<int32_t>(entries_.size() - 1);
}

// With 1000 pending documents the windows take 512 and 488, giving 32 and 31 tasks; the last task
// starts at 992 and codes only 8. The window bounds how much code is held both in the task lists
// and in the arena.
void DocumentTable::EncodePending(TaskTeam* team) {
  // A window of documents is coded at a time, each task's documents into
  // one list of its own, then copied into the table in the order added.
  constexpr size_t kWindow = 512;
  constexpr size_t kTaskDocuments = 16;
  const int members = team == nullptr ? 1 : team->size();
  // Scratch belongs to a member and is reused from task to task, while results belong to the task,
  // so the outcome does not depend on which thread ran it.
  std::vector<std::vector<int32_t>> coding(static_cast<size_t>(members));
  std::vector<std::vector<int32_t>> made;
  std::vector<std::vector<size_t>> ends;  // per task, where each document's code ends
  size_t done = 0;
  while (done < pending_.size()) {
    const size_t to = std::min(pending_.size(), done + kWindow);
    const size_t tasks = (to - done + kTaskDocuments - 1) / kTaskDocuments;
    made.assign(tasks, {});
    ends.assign(tasks, {});
    auto code = [&](size_t task, int member) {
      const size_t first = done + task * kTaskDocuments;
      const size_t last = std::min(to, first + kTaskDocuments);
      std::vector<int32_t>& scratch = coding[static_cast<size_t>(member)];
      for (size_t k = first; k < last; ++k) {
        EncodeRepeats(pending_[k].wordIds, pending_[k].wordCount, &scratch);
        made[task].insert(made[task].end(), scratch.begin(), scratch.end());
        ends[task].push_back(made[task].size());
      }
    };
    if (team != nullptr) {
      team->Run(tasks, code);
    } else {
      for (size_t task = 0; task < tasks; ++task) code(task, 0);
    }
    // Only the calling thread appends to `words_`, going through tasks in order. `ends` holds
    // running totals: ends of 5 and 9 mean codes [0, 5) and [5, 9), the second 4 long.
    for (size_t task = 0; task < tasks; ++task) {
      size_t begin = 0;
      for (size_t d = 0; d < ends[task].size(); ++d) {
        Entry& entry = entries_[pending_[done + task * kTaskDocuments + d].entry];
        const size_t count = ends[task][d] - begin;
        entry.codes = words_.Append(made[task].data() + begin, count, false);
        entry.codeCount = static_cast<int32_t>(count);
        begin = ends[task][d];
      }
      // Swapping with an empty vector gives the storage back now, where clear() would keep it.
      std::vector<int32_t>().swap(made[task]);
    }
    done = to;
  }
  // Reached only when every window is done; after a throw the list is still whole, and a non-null
  // `codes` marks the entries already coded.
  pending_.clear();
}

void DocumentTable::ForgetPending() noexcept {
  // A pending document with words has no code yet (a code is never empty
  // for ids).
  for (const Pending& pending : pending_) {
    // A count of 0 agrees with the entry's `codeCount` of 0; the document keeps its number and
    // signature.
    if (entries_[pending.entry].codes == nullptr) entries_[pending.entry].wordCount = 0;
  }
  pending_.clear();
}

void DocumentTable::Compact(const std::vector<bool>& keep, std::vector<int32_t>* renumbered) {
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size() && i < keep.size(); ++i) kept += keep[i] ? 1 : 0;
  // Of 10 documents, 6 kept leaves the table alone, while 5 kept compacts it. Entries beyond the
  // end of `keep` count as dropped.
  if (kept * 2 > entries_.size()) {
    // Most documents are still named: keeping the dead ones costs less than
    // copying the live ones. Numbers stay as they are.
    renumbered->resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) (*renumbered)[i] = static_cast<int32_t>(i);
    return;
  }
  // Four documents with only the second kept give -1, 0, -1, -1.
  renumbered->assign(entries_.size(), -1);
  std::vector<Entry> entries;
  entries.reserve(kept);
  ChunkedArena<char> signatures;
  ChunkedArena<int32_t> words;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i >= keep.size() || !keep[i]) continue;
    const Entry& old = entries_[i];
    Entry entry = old;
    entry.signature = signatures.Append(old.signature, old.signatureLength, true);
    entry.codes = words.Append(old.codes, static_cast<size_t>(old.codeCount), false);
    (*renumbered)[i] = static_cast<int32_t>(entries.size());
    entries.push_back(entry);
  }
  // Everything was built in locals, so an allocation failure above leaves the table untouched. The
  // old arenas go with the locals on return, which ends the life of earlier Signature pointers.
  entries_.swap(entries);
  signatures_.Swap(signatures);
  words_.Swap(words);
}

// `wordCount` sizes the output and `codeCount` the input, as folding makes the two differ.
// `document` must be a current number of this table.
void DocumentTable::WordIds(int32_t document, std::vector<int32_t>* ids) const {
  const Entry& entry = entries_[Index(document)];
  ids->clear();
  ids->reserve(static_cast<size_t>(entry.wordCount));
  DecodeRepeats(entry.codes, static_cast<size_t>(entry.codeCount), ids);
}

void DocumentTable::Clear() {
  pending_.clear();
  entries_.clear();
  entries_.shrink_to_fit();
  signatures_.Clear();
  words_.Clear();
}

}  // namespace kelvo
