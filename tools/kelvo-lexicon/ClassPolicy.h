// ClassPolicy: which collected words the dictionary keeps, and the word
// class of each kept word, from the user lists, the punctuation rule, the
// part-of-speech tags and the inverse document frequency (idf) of words.
//
// The engine clusters phrases of several words in large batches (a single
// word there weighs nothing), so a rare compound kept whole could never
// name a cluster. With an idf table the dictionary therefore leaves out
// every dictionary word of two or more characters whose idf is at least
// kRareIdf: the segmenter cuts such a word into shorter, common words, and
// the phrase they make can become a feature. Always kept are words that a
// list names, punctuation, words holding a one-byte character (which the
// segmenter would not cut into words but read as one unknown piece), and
// words whose tag is one of rules 3, 4 or 7 (function words, localizers,
// numerals, measure and time words, which name no topic when cut), and the
// user's own words (those of every dictionary source after the first): a
// user's word is a decision, not a frequency, so the idf rules 5 and 6 do
// not apply to it either.
//
// Classes (kelvo::WordClass, numbered as in the class file), first matching
// rule wins:
//   1. the user lists: --stop (1), --boost (4), --weak-end (3), --not-alone (2);
//   2. a word made only of punctuation and symbol characters: 1;
//   3. tags (when enabled) d adverb, r pronoun, p preposition, c conjunction,
//      u uj ul uv uz ud ug particles, y modal, e interjection,
//      o onomatopoeia: 1;
//   4. tag f localizer: 3;
//   5. idf below kGeneralIdf, a word found in most texts (not the user's own): 1;
//   6. with an idf table, a Chinese word of kLongWord or more characters (not the user's own),
//      which is kept because it is common (or tagged as above): 3;
//   7. tags m numeral, q measure word, t time word: 2;
//   8. otherwise 0, an ordinary word.
#ifndef KELVO_TOOLS_LEXICON_CLASSPOLICY_H_
#define KELVO_TOOLS_LEXICON_CLASSPOLICY_H_

#include <cstdint>
#include <string>

#include "IdfTable.h"
#include "WordCollection.h"
#include "lexicon/CUnigram.h"

namespace kelvo_lexicon {

class ClassPolicy {
 public:
  // An idf below this marks a general word (class 1).
  static constexpr double kGeneralIdf = 5.3;
  // A dictionary word of two or more characters with an idf of at least
  // this is left out of the dictionary.
  static constexpr double kRareIdf = 10.0;
  // With an idf table, kept Chinese words of at least this many characters
  // get class 3.
  static constexpr int kLongWord = 3;

  // `idf` may be null (no idf rules); it must outlive the policy.
  ClassPolicy(bool usePartOfSpeech, const IdfTable* idf)
      : usePartOfSpeech_(usePartOfSpeech), idf_(idf) {}

  // Whether the dictionary keeps the word.
  bool Keeps(const WordEntry& word) const;
  // The class of one kept word.
  kelvo::WordClass ClassOf(const WordEntry& word) const;

  // The class that the tag rules 3 and 4 give a tag, kOrdinaryWord when none.
  static kelvo::WordClass ClassOfGrammaticalTag(const std::string& tag);
  // Whether the tag is one of rule 7 (m, q, t).
  static bool IsCountTag(const std::string& tag);
  // Whether every character of the GB2312 text is punctuation or a symbol:
  // ASCII punctuation, GB2312 row 1 (0xA1A1-0xA1FE), or the full-width forms
  // of row 3 (0xA3A1-0xA3FE) other than digits and letters.
  static bool IsPunctuation(const std::string& text);
  // Whether the text is not empty and made of two-byte characters only.
  static bool IsAllTwoByte(const std::string& text);
  // The number of characters of a GB2312 text (a byte of 0x80 or above
  // starts a two-byte character, except as the last byte).
  static int CharacterCount(const std::string& text);

 private:
  bool usePartOfSpeech_;
  const IdfTable* idf_;
};

}  // namespace kelvo_lexicon

#endif  // KELVO_TOOLS_LEXICON_CLASSPOLICY_H_
