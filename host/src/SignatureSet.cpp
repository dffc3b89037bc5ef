/*
 * Finds signatures by linear probing over stored hashes and list positions, reading the caller's
 * list only to hash a new signature or confirm a match.
 */
#include "SignatureSet.h"

#include <functional>

namespace kelvocluster {

bool SignatureSet::Contains(const std::string& signature) const {
  if (table_.empty()) return false;
  const size_t hash = std::hash<std::string>()(signature);
  const size_t mask = table_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Entry& entry = table_[at];
    // A free place ends the run of probes; the table is at most half full, so one exists.
    if (entry.position == 0) return false;
    if (entry.hash == hash && (*strings_)[entry.position - 1] == signature) return true;
  }
}

void SignatureSet::Add(size_t position) {
  constexpr size_t kFirstSize = 1024;
  // 512 entries fill half of 1024 places; adding the 513th gives 1026 > 1024 and doubles the
  // table.
  if (2 * (size_ + 1) > table_.size()) {
    std::vector<Entry> old;
    old.swap(table_);
    table_.resize(old.empty() ? kFirstSize : 2 * old.size());
    for (const Entry& entry : old) {
      if (entry.position != 0) Place(entry);
    }
  }
  Place(Entry{std::hash<std::string>()((*strings_)[position]), position + 1});
  ++size_;
}

void SignatureSet::Place(const Entry& entry) {
  const size_t mask = table_.size() - 1;
  size_t at = entry.hash & mask;
  while (table_[at].position != 0) at = (at + 1) & mask;
  table_[at] = entry;
}

void SignatureSet::Clear() {
  table_.clear();
  size_ = 0;
}

}  // namespace kelvocluster
