#include "engine/DocumentTable.h"

#include "engine/RepeatCode.h"

namespace kelvo {

int32_t DocumentTable::Add(std::string_view signature, const int32_t* wordIds, size_t wordCount) {
  // Room first, so that the push_back below cannot throw.
  if (entries_.size() == entries_.capacity()) entries_.reserve(2 * entries_.size() + 8);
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

void DocumentTable::Compact(const std::vector<bool>& keep, std::vector<int32_t>* renumbered) {
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size() && i < keep.size(); ++i) kept += keep[i] ? 1 : 0;
  if (kept * 2 > entries_.size()) {
    // Most documents are still named: keeping the dead ones costs less than
    // copying the live ones. Numbers stay as they are.
    renumbered->resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) (*renumbered)[i] = static_cast<int32_t>(i);
    return;
  }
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
  entries_.swap(entries);
  signatures_.Swap(signatures);
  words_.Swap(words);
}

void DocumentTable::WordIds(int32_t document, std::vector<int32_t>* ids) const {
  const Entry& entry = entries_[Index(document)];
  ids->clear();
  ids->reserve(static_cast<size_t>(entry.wordCount));
  DecodeRepeats(entry.codes, static_cast<size_t>(entry.codeCount), ids);
}

void DocumentTable::Clear() {
  entries_.clear();
  entries_.shrink_to_fit();
  signatures_.Clear();
  words_.Clear();
}

}  // namespace kelvo
