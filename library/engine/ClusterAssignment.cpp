/*
 * Turns weighted candidates into named clusters with member documents, and folds them into a list
 * the caller owns. The first call runs Prepare, which indexes the clusters already there. A
 * candidate then passes the weight and cap tests, gets its name, has its occurrences mapped to
 * records and table documents, and ends in Place, where AssignCluster also joins. Use counts carry
 * over between candidates, so call order decides which cluster gets a document's occurrences.
 */
#include "engine/ClusterAssignment.h"

#include <algorithm>
#include <utility>

namespace kelvo {

// The list is held by reference and the input's pointers are copied, so what they refer to must
// outlive this object.
ClusterAssignment::ClusterAssignment(std::vector<ClusterRecord>& clusters,
                                     const AssignmentInput& input)
    : clusters_(clusters), input_(input) {}

void ClusterAssignment::Prepare() {
  prepared_ = true;
  for (size_t i = 0; i < clusters_.size(); ++i) {
    nameMap_[clusters_[i].name] = static_cast<int32_t>(i);  // the last index wins
  }
  if (input_.documents != nullptr && input_.signatures != nullptr) {
    const size_t distinct = static_cast<size_t>(input_.signatures->size());
    if (input_.trackDocuments) useCount_.assign(distinct, 0);
    tableOfRecord_.assign(input_.documents->size(), -1);
    // Serials start at 0, so -1 marks a signature that no cluster has used yet.
    entryCluster_.assign(distinct, -1);
    entryPlace_.assign(distinct, 0);
  }
}

std::string ClusterAssignment::NameOf(const PhraseCandidate& candidate) const {
  std::string name;
  const CWordList* words = input_.words;
  if (words == nullptr) return name;
  size_t length = 0;
  for (int32_t k = 0; k < candidate.wordCount; ++k) length += words->GetLength(candidate.words[k]);
  name.reserve(length);
  for (int32_t k = 0; k < candidate.wordCount; ++k) {
    const int32_t id = candidate.words[k];
    const char* text = words->GetWord(id);
    if (text != nullptr) name.append(text, words->GetLength(id));
  }
  return name;
}

int32_t ClusterAssignment::FindDocument(int32_t p, int32_t start) const {
  const std::vector<DocumentRecord>& documents = *input_.documents;
  const size_t count = documents.size();
  size_t low = start < 0 ? 0 : static_cast<size_t>(start);
  if (low >= count) return -1;
  if (documents[low].lastPosition >= p) return static_cast<int32_t>(low);
  // Records low + 1, 3, 7, ... until one ends at or after p; then a binary
  // search between the last two probes.
  size_t step = 1;
  // With records ending at 4, 9, 14, 19 and 24, p = 17 and start 0, the probes hit record 1 (9,
  // too early) and record 3 (19, far enough), so only record 2 is searched and 3 is returned. If
  // the probes run out, high stays at count, which becomes -1 below when nothing fits.
  size_t high = count;
  while (low + step < count) {
    if (documents[low + step].lastPosition >= p) {
      high = low + step;
      break;
    }
    low += step;
    step *= 2;
  }
  auto found = std::lower_bound(
      documents.begin() + static_cast<std::ptrdiff_t>(low) + 1,
      documents.begin() + static_cast<std::ptrdiff_t>(high), p,
      [](const DocumentRecord& record, int32_t at) { return record.lastPosition < at; });
  const size_t index = static_cast<size_t>(found - documents.begin());
  return index >= count ? -1 : static_cast<int32_t>(index);
}

int32_t ClusterAssignment::TableDocument(int32_t record) {
  int32_t& kept = tableOfRecord_[static_cast<size_t>(record)];
  if (kept >= 0) return kept;
  const std::vector<DocumentRecord>& documents = *input_.documents;
  const DocumentRecord& document = documents[static_cast<size_t>(record)];
  const int32_t* words = nullptr;
  size_t length = 0;
  if (input_.trackDocuments) {
    // A record begins one past the previous record's last token: after one ending at 9, a record
    // ending at 14 has first 10 and length 5. An empty span leaves words null and length 0.
    const int32_t first =
        record == 0 ? 0 : documents[static_cast<size_t>(record) - 1].lastPosition + 1;
    const int32_t last = std::min(document.lastPosition, input_.tokenCount - 1);
    if (first >= 0 && last >= first) {
      words = input_.stream + first;
      length = static_cast<size_t>(std::min<int64_t>(int64_t{last} - first + 1, kMaxWordIds));
    }
  }
  const std::string_view signature = input_.signatures->Signature(document.document);
  kept = input_.pendingWordIds ? input_.table->AddPending(signature, words, length)
                               : input_.table->Add(signature, words, length);
  return kept;
}

bool ClusterAssignment::SignatureBefore(int32_t a, int32_t b) const {
  return input_.table->SignatureView(a) < input_.table->SignatureView(b);
}

void ClusterAssignment::FindMembers(const PhraseCandidate& candidate, ClusterRecord& cluster) {
  const std::vector<DocumentRecord>& documents = *input_.documents;
  // A fresh serial makes the entries of earlier clusters stale at once, so the arrays need no
  // reset per candidate.
  const int32_t serial = clusterSerial_++;
  std::vector<MemberEntry>& members = cluster.members;  // in record order until sorted
  int32_t current = -1;                                 // the current document's record, none yet
  int32_t lastPosition = -1;                            // and its lastPosition
  int32_t searchStart = 0;
  int32_t place = -1;  // the current document's entry in members, once made
  for (int32_t k = 0; k < candidate.occurrenceCount; ++k) {
    const int32_t p = candidate.occurrences[k].position;
    if (current < 0 || p > lastPosition) {
      const int32_t found = FindDocument(p, searchStart);
      if (found < 0) continue;
      current = found;
      lastPosition = documents[static_cast<size_t>(found)].lastPosition;
      searchStart = found;
      place = -1;
    }
    const int32_t number = documents[static_cast<size_t>(current)].document;
    if (number < 0) continue;  // a text refused midway
    const size_t id = static_cast<size_t>(number);
    // The count runs per signature across candidates: a signature met three times by the first
    // candidate gives it 2 hits and later ones none. Testing before the entry is made keeps
    // used-up documents from becoming members without hits.
    if (input_.trackDocuments && ++useCount_[id] > 2) continue;
    if (place < 0) {
      // Another record with the same signature may already have its entry in this cluster.
      if (entryCluster_[id] == serial) {
        place = entryPlace_[id];
      } else {
        place = static_cast<int32_t>(members.size());
        members.push_back(MemberEntry{0, TableDocument(current)});
        entryCluster_[id] = serial;
        entryPlace_[id] = place;
      }
    }
    ++members[static_cast<size_t>(place)].hits;
  }
  // Sorted only after the loop, because the places noted above are indexes into the unsorted list.
  std::sort(members.begin(), members.end(), [this](const MemberEntry& a, const MemberEntry& b) {
    return SignatureBefore(a.document, b.document);
  });
}

void ClusterAssignment::MergeMembers(std::vector<MemberEntry>& into,
                                     std::vector<MemberEntry>& from) const {
  // Hits are replaced, not added: {A 2, C 1} merged with {A 1, B 3} gives {A 1, B 3, C 1}.
  std::vector<MemberEntry> merged;
  merged.reserve(into.size() + from.size());
  size_t i = 0, j = 0;
  while (i < into.size() || j < from.size()) {
    if (j == from.size() ||
        (i < into.size() && SignatureBefore(into[i].document, from[j].document))) {
      merged.push_back(into[i++]);
    } else if (i == into.size() || SignatureBefore(from[j].document, into[i].document)) {
      merged.push_back(from[j++]);
    } else {  // the same signature: the newer entry wins
      merged.push_back(from[j++]);
      ++i;
    }
  }
  into.swap(merged);
}

// With maxClus 100 and tracking on, a list of 200 records still takes a cluster and one of 201
// does not. The product is taken in 64 bits so that a large limit cannot overflow.
bool ClusterAssignment::Capped() const {
  // The list only grows during a build, so once capped it stays capped.
  return input_.trackDocuments &&
         static_cast<int64_t>(clusters_.size()) > 2 * static_cast<int64_t>(input_.maxClus);
}

void ClusterAssignment::Place(ClusterRecord& cluster) {
  if (input_.trackDocuments && cluster.members.empty()) return;
  auto named = nameMap_.find(cluster.name);
  if (named != nameMap_.end()) {
    ClusterRecord& target = clusters_[static_cast<size_t>(named->second)];
    target.weight += cluster.weight;
    MergeMembers(target.members, cluster.members);
  } else {
    // nameMap_ is not updated, so a later feature of the same name in this build is appended too,
    // not merged with this one.
    clusters_.push_back(std::move(cluster));
  }
}

bool ClusterAssignment::AssignCluster(ClusterRecord& cluster) {
  if (!prepared_) Prepare();
  // The negated test skips a NaN weight too. The result is still true, since false is kept for the
  // cap.
  if (!(cluster.weight > 0)) return true;
  if (Capped()) return false;
  Place(cluster);
  return true;
}

void ClusterAssignment::AssignCandidate(PhraseCandidate& candidate) {
  if (!prepared_) Prepare();
  if (!(candidate.weight > 0) || Capped()) {
    // A capped list drops every later feature too, so nothing of this one
    // could matter any more.
    candidate.ReleaseOccurrences();
    return;
  }
  ClusterRecord cluster;
  cluster.name = NameOf(candidate);
  cluster.weight = candidate.weight;
  if (input_.documents != nullptr && !input_.documents->empty() && input_.table != nullptr &&
      input_.signatures != nullptr) {
    FindMembers(candidate, cluster);
  }
  // FindMembers reads the occurrences, so they are released only after it.
  candidate.ReleaseOccurrences();
  Place(cluster);
}

}  // namespace kelvo
