// TermVectors: every document as a unit-length tf-idf vector of its content
// words, in one compact row store.
#ifndef KELVO_OVERVIEW_TERMVECTORS_H_
#define KELVO_OVERVIEW_TERMVECTORS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "OverviewLexicon.h"
#include "WorkerTeam.h"

namespace kelvo_overview {

// One document of a term's inverted row.
struct TermPosting {
  uint32_t doc;  // document index
  float weight;  // the term's weight in its row
};

// One entry of a sparse vector.
struct TermWeight {
  uint32_t term;  // compact term index, below TermVectors::termCount()
  float weight;
};

class TermVectors {
 public:
  // Segments every text and weighs its content words: (1 + ln tf) * ln((N + 1) / df),
  // the row scaled to unit length. Words found in one document only are left
  // out (they link it to nothing). A document without a kept word has an
  // empty row. Runs on the threads of `team`, as do Truncated and
  // BuildColumns. False when memory runs out.
  // A single-character word weighs `singleWeight` times its tf-idf: it
  // links short texts that share no longer word, but its many senses
  // should not make topics of their own.
  // With `keep` above 0 every row is then kept to its `keep` heaviest
  // entries, the same rows and terms as Truncated(keep) of the full rows
  // gives, without holding the full rows at once.
  bool Build(WorkerTeam& team, const OverviewLexicon& lexicon,
             const std::vector<const std::string*>& texts, double singleWeight, size_t keep = 0);

  // The same rows, each kept to its `keep` heaviest entries (ties to the
  // lower term; not rescaled), over the terms that are left, renumbered in
  // their order. `keep` must be above 0. Throws std::bad_alloc.
  TermVectors Truncated(WorkerTeam& team, size_t keep) const;

  size_t documentCount() const { return rowStart_.empty() ? 0 : rowStart_.size() - 1; }
  uint32_t termCount() const { return termCount_; }
  // The row of document d, entries ascending by term.
  const TermWeight* begin(size_t d) const { return entries_.data() + rowStart_[d]; }
  const TermWeight* end(size_t d) const { return entries_.data() + rowStart_[d + 1]; }
  // A row has dims() values, one per term, most of them zero.
  size_t dims() const { return termCount_; }
  // Builds the inverted rows: per term its documents, ascending. Throws
  // std::bad_alloc.
  void BuildColumns(WorkerTeam& team);
  // Whether BuildColumns was called.
  bool hasColumns() const { return !columnStart_.empty(); }
  // The inverted row of a term (after BuildColumns).
  const TermPosting* columnBegin(size_t term) const { return columns_.data() + columnStart_[term]; }
  const TermPosting* columnEnd(size_t term) const {
    return columns_.data() + columnStart_[term + 1];
  }
  // The word id of a compact term index.
  int32_t wordId(uint32_t term) const { return wordIds_[term]; }

  // Every word that Build weighed (those of two or more documents), by
  // ascending word id, with its idf (single characters' already scaled):
  // what a text outside the corpus needs to be weighed as its rows were.
  // Cut rows keep only some of them; Truncated keeps the list as it is.
  const std::vector<int32_t>& vocabularyIds() const { return vocabularyIds_; }
  const std::vector<double>& vocabularyIdf() const { return vocabularyIdf_; }

 private:
  // Gives indexes only to the terms found in some row, in their order.
  void Renumber(WorkerTeam& team);

  std::vector<size_t> rowStart_;        // documentCount() + 1 offsets into entries_
  std::vector<TermWeight> entries_;     // all rows, one after another
  std::vector<int32_t> wordIds_;        // compact term index to word id
  std::vector<int32_t> vocabularyIds_;  // the words weighed, ascending
  std::vector<double> vocabularyIdf_;   // their idf
  std::vector<size_t> columnStart_;     // termCount_ + 1 offsets into columns_ (when built)
  std::vector<TermPosting> columns_;    // all inverted rows, one after another
  uint32_t termCount_ = 0;
};

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_TERMVECTORS_H_
