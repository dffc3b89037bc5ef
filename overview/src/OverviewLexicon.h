// OverviewLexicon: the library's lexicon files, loaded for the overview, and
// the one question the overview asks of them: which content words a text
// holds.
#ifndef KELVO_OVERVIEW_OVERVIEWLEXICON_H_
#define KELVO_OVERVIEW_OVERVIEWLEXICON_H_

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lexicon/CPDAT.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"

namespace kelvo_overview {

class OverviewLexicon {
 public:
  OverviewLexicon() = default;
  OverviewLexicon(const OverviewLexicon&) = delete;
  OverviewLexicon& operator=(const OverviewLexicon&) = delete;

  // Loads "Dict.pdat", "Dict.wordlist" and "stop.ung" from `directory`.
  // False, with the file that failed named in `*error`, when one does not
  // load or the three do not belong together.
  bool Load(const std::string& directory, std::string* error);

  // Number of word ids: every id ContentWords gives is below it.
  int32_t wordCount() const { return wordCount_; }

  // The content words of the NUL-terminated GB text, one id per occurrence,
  // into *words (cleared first): dictionary words of two or more bytes (a
  // GB character or more) that are neither stop words nor numbers. `scratch` holds the segmenter's
  // buffers between calls, so a run over many texts allocates only when a
  // text is longer than every earlier one. False when memory runs out.
  struct Scratch;
  bool ContentWords(const char* text, Scratch* scratch, std::vector<int32_t>* words) const;

  // The text of a word id below wordCount() (GB bytes; empty for an id the
  // word list does not hold).
  std::string WordText(int32_t id) const {
    if (id < 0 || id >= words_.wordCount()) return std::string();
    return std::string(words_.GetWord(id), words_.GetLength(id));
  }

  // The word id of a text (GB bytes), or -1 when the lexicon has no such word.
  int32_t WordId(const std::string& text) const {
    return text.size() > INT32_MAX ? -1
                                   : trie_.Lookup(text.c_str(), static_cast<int32_t>(text.size()));
  }

  // A 64-bit digest of the word list: the same lexicon files give the same
  // value, so that a saved topic model can tell the lexicon it was made with.
  uint64_t fingerprint() const { return fingerprint_; }

  // Whether a content word is a single GB character (or two Latin bytes).
  bool IsSingleCharacter(int32_t id) const {
    return std::binary_search(single_.begin(), single_.end(), id);
  }

  // Buffers of ContentWords, kept from text to text.
  struct Scratch {
    std::vector<int32_t> ids;  // the text's word ids
    std::vector<char> tokens;  // segmentation's working text
  };

 private:
  kelvo::CPDAT trie_;
  kelvo::CWordList words_;
  kelvo::CUnigram classes_;
  int32_t wordCount_ = 0;
  uint64_t fingerprint_ = 0;
  std::vector<uint8_t> content_;  // per word id: 1 when it counts as a content word
  std::vector<int32_t> single_;   // ascending ids of the two-byte words
};

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_OVERVIEWLEXICON_H_
