// ClassPolicy: the word class of a collected word, from the user lists,
// the punctuation rule and the part-of-speech table.
//
// Precedence, strongest first:
//   1. the user lists: --stop (1), --boost (4), --weak-end (3), --not-alone (2);
//   2. a word made only of punctuation and symbol characters: 1;
//   3. the part-of-speech table (when enabled):
//        d adverb, r pronoun, p preposition, c conjunction,
//        u uj ul uv uz ud ug particles, y modal, e interjection,
//        o onomatopoeia                                          -> 1
//        m numeral, q measure word, t time word                  -> 2
//        f localizer                                             -> 3
//   4. otherwise 0, an ordinary word.
#ifndef KELVO_TOOLS_LEXICON_CLASSPOLICY_H_
#define KELVO_TOOLS_LEXICON_CLASSPOLICY_H_

#include <cstdint>
#include <string>

#include "WordCollection.h"

namespace kelvo_lexicon {

class ClassPolicy {
 public:
  explicit ClassPolicy(bool usePartOfSpeech) : usePartOfSpeech_(usePartOfSpeech) {}

  // The class of one word (0 to 4).
  int32_t ClassOf(const WordEntry& word) const;

  // The class that the part-of-speech table gives a tag, 0 when none.
  static int32_t ClassOfPartOfSpeech(const std::string& tag);
  // Whether every character of the GB2312 text is punctuation or a symbol:
  // ASCII punctuation, GB2312 row 1 (0xA1A1-0xA1FE), or the full-width forms
  // of row 3 (0xA3A1-0xA3FE) other than digits and letters.
  static bool IsPunctuation(const std::string& text);

 private:
  bool usePartOfSpeech_;
};

}  // namespace kelvo_lexicon

#endif  // KELVO_TOOLS_LEXICON_CLASSPOLICY_H_
