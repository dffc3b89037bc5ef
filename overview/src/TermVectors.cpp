#include "TermVectors.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ParallelRanges.h"
#include "PortableLog.h"

namespace kelvo_overview {

namespace {

// Fewest texts a thread segments: below that, starting it costs more than
// it saves.
constexpr size_t kTextsPerPart = 256;

}  // namespace

bool TermVectors::Build(const OverviewLexicon& lexicon,
                        const std::vector<const std::string*>& texts, double singleWeight) {
  try {
    const size_t n = texts.size();
    const size_t words = static_cast<size_t>(lexicon.wordCount());
    // First pass: per document its distinct words with their counts (the
    // count kept in the weight field for now), on several threads, each
    // with its own run of documents; then every word's document count.
    const size_t parts = std::max<size_t>(1, std::min(OverviewThreads(), n / kTextsPerPart));
    std::vector<std::vector<TermWeight>> partEntries(parts);
    std::vector<size_t> rowSize(n, 0);
    std::vector<uint8_t> failed(parts, 0);
    ParallelRanges(n, parts, kTextsPerPart, [&](size_t part, size_t begin, size_t end) {
      std::vector<uint32_t> seen(words, 0);  // occurrences in the current document
      std::vector<int32_t> occurrences;
      std::vector<int32_t> distinct;
      OverviewLexicon::Scratch scratch;
      std::vector<TermWeight>& out = partEntries[part];
      for (size_t d = begin; d < end; ++d) {
        if (!lexicon.ContentWords(texts[d]->c_str(), &scratch, &occurrences)) {
          failed[part] = 1;
          return;
        }
        distinct.clear();
        for (const int32_t id : occurrences) {
          if (seen[static_cast<size_t>(id)]++ == 0) distinct.push_back(id);
        }
        std::sort(distinct.begin(), distinct.end());
        for (const int32_t id : distinct) {
          out.push_back(
              {static_cast<uint32_t>(id), static_cast<float>(seen[static_cast<size_t>(id)])});
          seen[static_cast<size_t>(id)] = 0;
        }
        rowSize[d] = distinct.size();
      }
    });
    for (const uint8_t f : failed) {
      if (f) return false;
    }
    std::vector<uint32_t> documents(words, 0);  // df
    rowStart_.assign(n + 1, 0);
    for (size_t d = 0; d < n; ++d) rowStart_[d + 1] = rowStart_[d] + rowSize[d];
    entries_.clear();
    entries_.reserve(rowStart_[n]);
    for (std::vector<TermWeight>& part : partEntries) {
      for (const TermWeight& e : part) ++documents[e.term];
      entries_.insert(entries_.end(), part.begin(), part.end());
      std::vector<TermWeight>().swap(part);
    }
    // Compact term indexes for the words of two or more documents, in word
    // id order, with their idf.
    std::vector<uint32_t> compact(words, UINT32_MAX);
    std::vector<double> idf;
    wordIds_.clear();
    for (size_t id = 0; id < words; ++id) {
      if (documents[id] < 2) continue;
      compact[id] = static_cast<uint32_t>(wordIds_.size());
      wordIds_.push_back(static_cast<int32_t>(id));
      idf.push_back(PortableLog(static_cast<double>(n) / documents[id]) *
                    (lexicon.IsSingleCharacter(static_cast<int32_t>(id)) ? singleWeight : 1.0));
    }
    termCount_ = static_cast<uint32_t>(wordIds_.size());
    // Second pass, in place: weights, rows without the dropped words, unit length.
    double tfWeight[64];  // 1 + ln tf for the common small counts
    for (int tf = 1; tf < 64; ++tf) tfWeight[tf] = 1 + PortableLog(tf);
    size_t out = 0;
    for (size_t d = 0; d < n; ++d) {
      const size_t from = rowStart_[d];
      const size_t to = rowStart_[d + 1];
      const size_t start = out;
      double norm = 0;
      for (size_t i = from; i < to; ++i) {
        const uint32_t term = compact[entries_[i].term];
        if (term == UINT32_MAX) continue;
        const float tf = entries_[i].weight;
        const double w =
            (tf < 64 ? tfWeight[static_cast<int>(tf)] : 1 + PortableLog(tf)) * idf[term];
        if (w <= 0) continue;
        entries_[out] = {term, static_cast<float>(w)};
        norm += w * w;
        ++out;
      }
      const double scale = norm > 0 ? 1 / std::sqrt(norm) : 0;
      for (size_t i = start; i < out; ++i) {
        entries_[i].weight = static_cast<float>(entries_[i].weight * scale);
      }
      rowStart_[d] = start;
    }
    rowStart_[n] = out;
    entries_.resize(out);
    entries_.shrink_to_fit();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

TermVectors TermVectors::Truncated(size_t keep) const {
  TermVectors out;
  out.rowStart_.assign(rowStart_.size(), 0);
  size_t total = 0;
  for (size_t d = 0; d < documentCount(); ++d) {
    total += std::min(keep, rowStart_[d + 1] - rowStart_[d]);
  }
  out.entries_.reserve(total);
  std::vector<TermWeight> row;
  for (size_t d = 0; d < documentCount(); ++d) {
    row.assign(begin(d), end(d));
    if (row.size() > keep) {
      std::nth_element(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(keep), row.end(),
                       [](const TermWeight& x, const TermWeight& y) {
                         return x.weight != y.weight ? x.weight > y.weight : x.term < y.term;
                       });
      row.resize(keep);
      std::sort(row.begin(), row.end(),
                [](const TermWeight& x, const TermWeight& y) { return x.term < y.term; });
    }
    out.entries_.insert(out.entries_.end(), row.begin(), row.end());
    out.rowStart_[d + 1] = out.entries_.size();
  }
  // Only the terms still in some row keep an index, in the same order.
  std::vector<uint32_t> compact(termCount_, UINT32_MAX);
  for (const TermWeight& e : out.entries_) compact[e.term] = 0;
  for (uint32_t t = 0; t < termCount_; ++t) {
    if (compact[t] == 0) {
      compact[t] = out.termCount_++;
      out.wordIds_.push_back(wordIds_[t]);
    }
  }
  for (TermWeight& e : out.entries_) e.term = compact[e.term];
  return out;
}

}  // namespace kelvo_overview
