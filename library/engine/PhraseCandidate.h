// PhraseCandidate: one candidate feature of a build, a word or a phrase of up
// to 50 consecutive words, with its occurrences, the words that may extend
// it, its context counts and its weight.
#ifndef KELVO_ENGINE_PHRASECANDIDATE_H_
#define KELVO_ENGINE_PHRASECANDIDATE_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Posting.h"

namespace kelvo {

// A word that follows a candidate, and how many of its occurrences it follows.
struct Extension {
  int32_t wordId;
  int32_t frequency;
};

struct PhraseCandidate {
  static constexpr int32_t kMaxWords = 50;

  int32_t words[kMaxWords] = {};  // word ids, first word first; wordCount valid
  int32_t wordCount = 0;
  int32_t occurrenceCount = 0;
  // occurrenceCount entries in ascending position order: the position of the
  // candidate's last word and the id that follows the candidate there. For
  // one word, the index's own postings, read in place; otherwise ownOccurrences.
  const Posting* occurrences = nullptr;
  std::unique_ptr<Posting[]> ownOccurrences;
  std::vector<Extension> extensions;  // ascending word id; emptied once grown
  int32_t leftContexts = 0;
  int32_t rightContexts = 0;
  float weight = 0;

  // Drops the candidate's own occurrence list (a one-word candidate's stays
  // with the index).
  void ReleaseOccurrences() {
    ownOccurrences.reset();
    if (wordCount > 1) {
      occurrences = nullptr;
      occurrenceCount = 0;
    }
  }
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_PHRASECANDIDATE_H_
