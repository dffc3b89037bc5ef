// IdfTable: the inverse document frequency of words, read from a table of
// lines "word value" (jieba's idf.txt layout), keyed by the words' GB2312
// text. A word that the table does not hold takes the median of its values,
// as a word of typical rarity.
#ifndef KELVO_TOOLS_LEXICON_IDFTABLE_H_
#define KELVO_TOOLS_LEXICON_IDFTABLE_H_

#include <cstdint>
#include <string>
#include <unordered_map>

#include "GbConverter.h"
#include "base/Status.h"

namespace kelvo_lexicon {

class IdfTable {
 public:
  // Reads the table at `path`, converting each word with `converter`.
  // Blank lines are skipped; a line without a word and a finite number, or
  // whose word has no GB2312 form, is counted in skipped() and left out.
  // Not ok, with the reason, when the file cannot be read or holds no entry.
  kelvo::Status Read(const std::string& path, GbConverter& converter);

  // The value of a GB2312 word, or median() when the table lacks it.
  double Of(const std::string& word) const;
  // The median of all values read (0 before a successful Read).
  double median() const { return median_; }
  int64_t size() const { return static_cast<int64_t>(values_.size()); }
  int64_t skipped() const { return skipped_; }

 private:
  std::unordered_map<std::string, double> values_;
  double median_ = 0;
  int64_t skipped_ = 0;
};

}  // namespace kelvo_lexicon

#endif  // KELVO_TOOLS_LEXICON_IDFTABLE_H_
