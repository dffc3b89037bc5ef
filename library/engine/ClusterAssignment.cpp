#include "engine/ClusterAssignment.h"

#include <algorithm>
#include <utility>

namespace kelvo {

ClusterAssignment::ClusterAssignment(std::vector<ClusterRecord>& clusters,
                                     const AssignmentInput& input)
    : clusters_(clusters), input_(input) {}

void ClusterAssignment::Prepare() {
  prepared_ = true;
  for (size_t i = 0; i < clusters_.size(); ++i) {
    nameMap_[clusters_[i].name] = static_cast<int32_t>(i);  // the last index wins
  }
  if (input_.trackDocuments && input_.documents != nullptr) {
    std::unordered_map<std::string_view, int32_t> counterOf;
    useOfRecord_.reserve(input_.documents->size());
    for (const DocumentRecord& record : *input_.documents) {
      auto [it, added] =
          counterOf.emplace(record.signature, static_cast<int32_t>(counterOf.size()));
      useOfRecord_.push_back(it->second);
    }
    useCount_.assign(counterOf.size(), 0);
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
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) >= documents.size()) return -1;
  auto found = std::lower_bound(
      documents.begin() + start, documents.end(), p,
      [](const DocumentRecord& record, int32_t at) { return record.lastPosition < at; });
  return found == documents.end() ? -1 : static_cast<int32_t>(found - documents.begin());
}

void ClusterAssignment::FindMembers(const PhraseCandidate& candidate, ClusterRecord& cluster) {
  const std::vector<DocumentRecord>& documents = *input_.documents;
  int32_t current = -1;       // the current document's record, none yet
  int32_t lastPosition = -1;  // and its lastPosition
  int32_t searchStart = 0;
  MemberEntry* entry = nullptr;  // the current document's entry in cluster, once made
  for (int32_t k = 0; k < candidate.occurrenceCount; ++k) {
    const int32_t p = candidate.occurrences[k].position;
    if (current < 0 || p > lastPosition) {
      const int32_t found = FindDocument(p, searchStart);
      if (found < 0) continue;
      current = found;
      lastPosition = documents[static_cast<size_t>(found)].lastPosition;
      searchStart = found;
      entry = nullptr;
    }
    const DocumentRecord& document = documents[static_cast<size_t>(current)];
    if (document.signature.empty()) continue;  // a text refused midway
    if (input_.trackDocuments &&
        ++useCount_[static_cast<size_t>(useOfRecord_[static_cast<size_t>(current)])] > 2) {
      continue;
    }
    if (entry == nullptr) {
      auto [it, added] = cluster.members.try_emplace(document.signature);
      entry = &it->second;
      if (added && input_.trackDocuments) {
        const int32_t first =
            current == 0 ? 0 : documents[static_cast<size_t>(current) - 1].lastPosition + 1;
        const int32_t last = std::min(document.lastPosition, input_.tokenCount - 1);
        if (first >= 0 && last >= first) {
          const int64_t length = std::min<int64_t>(int64_t{last} - first + 1, kMaxWordIds);
          entry->wordIds.assign(input_.stream + first, input_.stream + first + length);
        }
      }
    }
    ++entry->hits;
  }
}

void ClusterAssignment::AssignCandidate(PhraseCandidate& candidate) {
  if (!prepared_) Prepare();
  if (!(candidate.weight > 0)) {
    candidate.ReleaseOccurrences();
    return;
  }
  const bool capped =
      input_.trackDocuments &&
      static_cast<int64_t>(clusters_.size()) > 2 * static_cast<int64_t>(input_.maxClus);
  if (capped) {
    // The list only grows during a build, so every later feature is dropped
    // too and nothing of this one could matter any more.
    candidate.ReleaseOccurrences();
    return;
  }
  ClusterRecord cluster;
  cluster.name = NameOf(candidate);
  cluster.weight = candidate.weight;
  if (input_.documents != nullptr && !input_.documents->empty()) FindMembers(candidate, cluster);
  candidate.ReleaseOccurrences();
  if (input_.trackDocuments && cluster.members.empty()) return;

  auto named = nameMap_.find(cluster.name);
  if (named != nameMap_.end()) {
    ClusterRecord& target = clusters_[static_cast<size_t>(named->second)];
    target.weight += cluster.weight;
    for (auto& [signature, member] : cluster.members) {
      target.members[signature] = std::move(member);
    }
  } else {
    clusters_.push_back(std::move(cluster));
  }
}

}  // namespace kelvo
