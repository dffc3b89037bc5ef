#include "TermVectors.h"

#include <algorithm>
#include <cmath>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "ParallelRanges.h"
#include "PortableLog.h"

namespace kelvo_overview {

namespace {

// Fewest texts a thread segments: below that, starting it costs more than
// it saves.
constexpr size_t kTextsPerPart = 256;

// Parts of the segmentation per thread.
constexpr size_t kPartsPerThread = 4;

// Fewest terms a thread inverts.
constexpr size_t kTermsPerPart = 4096;

// Fewest rows a thread cuts or renumbers.
constexpr size_t kRowsPerPart = 512;

// The heavier of two entries: the higher weight, ties to the lower term.
bool Heavier(const TermWeight& x, const TermWeight& y) {
  return x.weight != y.weight ? x.weight > y.weight : x.term < y.term;
}

// Keeps the `keep` heaviest of the row [first, first + size) at its start,
// ascending by term; `keep` 0 keeps all. Returns the entries kept.
size_t CutRow(TermWeight* first, size_t size, size_t keep) {
  if (keep == 0 || size <= keep) return size;
  std::nth_element(first, first + keep, first + size, Heavier);
  std::sort(first, first + keep,
            [](const TermWeight& x, const TermWeight& y) { return x.term < y.term; });
  return keep;
}

}  // namespace

bool TermVectors::Build(WorkerTeam& team, const OverviewLexicon& lexicon,
                        const std::vector<const std::string*>& texts, double singleWeight,
                        size_t keep) {
  try {
    const size_t n = texts.size();
    const size_t words = static_cast<size_t>(lexicon.wordCount());
    // First pass: per document its distinct words with their counts (the
    // count kept in the weight field for now), on several threads, each
    // with its own run of documents; then every word's document count.
    // More parts than threads: the build's team hands each to the first
    // free thread, which evens out texts of unequal length, and each part's
    // entries grow in smaller steps.
    const size_t parts =
        std::max<size_t>(1, std::min(kPartsPerThread * team.threads(), n / kTextsPerPart));
    std::vector<std::vector<TermWeight>> partEntries(parts);
    std::vector<size_t> partBegin(parts, 0);
    std::vector<size_t> rowSize(n, 0);
    std::vector<uint8_t> failed(parts, 0);
    ParallelRanges(team, n, parts, kTextsPerPart, [&](size_t part, size_t begin, size_t end) {
      partBegin[part] = begin;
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
    for (const std::vector<TermWeight>& part : partEntries) {
      for (const TermWeight& e : part) ++documents[e.term];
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
      // ln((N + 1) / df): a word of every document still weighs a little,
      // so that a corpus of one text many times over is one topic, not
      // documents without a word.
      idf.push_back(PortableLog(static_cast<double>(n + 1) / documents[id]) *
                    (lexicon.IsSingleCharacter(static_cast<int32_t>(id)) ? singleWeight : 1.0));
    }
    std::vector<uint32_t>().swap(documents);
    termCount_ = static_cast<uint32_t>(wordIds_.size());
    vocabularyIds_ = wordIds_;
    vocabularyIdf_ = idf;
    // Second pass, each part in place on its own thread: weights, rows
    // without the dropped words, unit length, cut to the heaviest.
    double tfWeight[64];  // 1 + ln tf for the common small counts
    for (int tf = 1; tf < 64; ++tf) tfWeight[tf] = 1 + PortableLog(tf);
    ParallelRanges(team, parts, parts, 1, [&](size_t, size_t firstPart, size_t lastPart) {
      for (size_t part = firstPart; part < lastPart; ++part) {
        std::vector<TermWeight>& entries = partEntries[part];
        const size_t end = part + 1 < parts ? partBegin[part + 1] : n;
        size_t from = 0;
        size_t out = 0;
        for (size_t d = partBegin[part]; d < end; ++d) {
          const size_t to = from + rowSize[d];
          const size_t start = out;
          double norm = 0;
          for (size_t i = from; i < to; ++i) {
            const uint32_t term = compact[entries[i].term];
            if (term == UINT32_MAX) continue;
            const float tf = entries[i].weight;
            const double w =
                (tf < 64 ? tfWeight[static_cast<int>(tf)] : 1 + PortableLog(tf)) * idf[term];
            if (w <= 0) continue;
            entries[out] = {term, static_cast<float>(w)};
            norm += w * w;
            ++out;
          }
          const double scale = norm > 0 ? 1 / std::sqrt(norm) : 0;
          for (size_t i = start; i < out; ++i) {
            entries[i].weight = static_cast<float>(entries[i].weight * scale);
          }
          out = start + CutRow(entries.data() + start, out - start, keep);
          rowSize[d] = out - start;
          from = to;
        }
        entries.resize(out);
      }
    });
    rowStart_.assign(n + 1, 0);
    for (size_t d = 0; d < n; ++d) rowStart_[d + 1] = rowStart_[d] + rowSize[d];
    std::vector<size_t>().swap(rowSize);
    entries_.clear();
    entries_.reserve(rowStart_[n]);
    for (std::vector<TermWeight>& part : partEntries) {
      entries_.insert(entries_.end(), part.begin(), part.end());
      std::vector<TermWeight>().swap(part);
    }
#if defined(__GLIBC__)
    // The first pass's rows grew on the worker threads, in their own heaps,
    // which keep freed memory for those threads: given back now, it does
    // not add to the build's peak.
    malloc_trim(0);
#endif
    if (keep > 0) Renumber(team);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void TermVectors::Renumber(WorkerTeam& team) {
  // Only the terms still in some row keep an index, in the same order.
  std::vector<uint32_t> compact(termCount_, UINT32_MAX);
  for (const TermWeight& e : entries_) compact[e.term] = 0;
  std::vector<int32_t> kept;
  uint32_t count = 0;
  for (uint32_t t = 0; t < termCount_; ++t) {
    if (compact[t] == 0) {
      compact[t] = count++;
      kept.push_back(wordIds_[t]);
    }
  }
  if (!rowStart_.empty()) {
    ParallelRanges(team, documentCount(), team.threads(), kRowsPerPart,
                   [&](size_t, size_t begin, size_t end) {
                     for (size_t i = rowStart_[begin]; i < rowStart_[end]; ++i) {
                       entries_[i].term = compact[entries_[i].term];
                     }
                   });
  }
  wordIds_ = std::move(kept);
  termCount_ = count;
}

void TermVectors::BuildColumns(WorkerTeam& team) {
  const size_t n = documentCount();
  columnStart_.assign(static_cast<size_t>(termCount_) + 1, 0);
  for (size_t i = 0; n > 0 && i < rowStart_[n]; ++i) ++columnStart_[entries_[i].term + 1];
  for (size_t t = 1; t < columnStart_.size(); ++t) columnStart_[t] += columnStart_[t - 1];
  columns_.resize(columnStart_.back());
  // Each thread fills the inverted rows of its own range of terms, reading
  // the rows in document order.
  ParallelRanges(
      team, termCount_, team.threads(), kTermsPerPart, [&](size_t, size_t begin, size_t end) {
        std::vector<size_t> next(columnStart_.begin() + static_cast<std::ptrdiff_t>(begin),
                                 columnStart_.begin() + static_cast<std::ptrdiff_t>(end));
        for (size_t d = 0; d < n; ++d) {
          for (const TermWeight* e = this->begin(d); e != this->end(d); ++e) {
            if (e->term < begin || e->term >= end) continue;
            columns_[next[e->term - begin]++] = {static_cast<uint32_t>(d), e->weight};
          }
        }
      });
}

TermVectors TermVectors::Truncated(WorkerTeam& team, size_t keep) const {
  TermVectors out;
  const size_t n = documentCount();
  out.rowStart_.assign(rowStart_.size(), 0);
  for (size_t d = 0; d < n; ++d) {
    out.rowStart_[d + 1] = out.rowStart_[d] + std::min(keep, rowStart_[d + 1] - rowStart_[d]);
  }
  out.entries_.resize(n == 0 ? 0 : out.rowStart_[n]);
  // Each row is cut on its own: the rows are shared out among threads.
  ParallelRanges(team, n, team.threads(), kRowsPerPart, [&](size_t, size_t begin, size_t end) {
    std::vector<TermWeight> row;
    for (size_t d = begin; d < end; ++d) {
      row.assign(this->begin(d), this->end(d));
      const size_t kept = CutRow(row.data(), row.size(), keep);
      std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(kept),
                out.entries_.begin() + static_cast<std::ptrdiff_t>(out.rowStart_[d]));
    }
  });
  out.wordIds_ = wordIds_;
  out.termCount_ = termCount_;
  out.vocabularyIds_ = vocabularyIds_;
  out.vocabularyIdf_ = vocabularyIdf_;
  out.Renumber(team);
  return out;
}

}  // namespace kelvo_overview
