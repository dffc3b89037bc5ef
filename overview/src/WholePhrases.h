// WholePhrases: a label phrase as the texts write it, not as a piece of a
// longer word or of a site's template. The library's phrases are runs of the
// lexicon's words, which may cut a name or a term the lexicon does not hold
// ("柏芝" of a singer's full name) or hold a function character at an edge.
#ifndef KELVO_OVERVIEW_WHOLEPHRASES_H_
#define KELVO_OVERVIEW_WHOLEPHRASES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "WorkerTeam.h"

namespace kelvo_overview {

// What a phrase becomes.
struct WholePhrase {
  std::string phrase;        // GB bytes; empty when the phrase never names a topic
  bool boilerplate = false;  // it sits in a fixed template (a site's name or credit line)
  bool piece = false;        // most likely a piece of longer words, which vary
};

// For each of `phrases` (GB bytes) its whole form in `texts`:
// - a function character (a particle, preposition, conjunction or pronoun
//   that only joins or marks other words: of, in, and, by, this, ...)
//   standing at either end is cut off (while two or more characters are left),
//   unless it stands next to what is left in two of five occurrences of that
//   (then it is part of a word, and the phrase is kept as given);
// - then, up to three times, the phrase grows by the Chinese character that
//   precedes (or follows) at least four in five of its occurrences in the
//   texts, of at least three occurrences (so a function character cut off
//   comes back where the texts hold it as part of a word);
// - a phrase of which four in five occurrences (of at least five) stand
//   next to one and the same character that is no Chinese character (a
//   bracket, a Latin letter, a digit, a colon) is boilerplate, and so is one
//   of which four in five occurrences (of at least five) stand in the last
//   fifth of a text of 400 bytes or more (a footer: a credit line, a link to
//   the site's forum);
// - a phrase that could not grow but of which three in ten occurrences (of
//   at least ten) stand next to one and the same Chinese character is a
//   piece: mostly part of a few longer words (the championship of the world,
//   of Asia, of the nation), none of which is the phrase itself.
// A phrase of one character, or found nowhere, is left as it is. The texts
// are read on the threads of `team`; the result does not depend on their count.
std::vector<WholePhrase> WholePhrases(const std::vector<const std::string*>& texts,
                                      const std::vector<std::string>& phrases, WorkerTeam& team);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_WHOLEPHRASES_H_
