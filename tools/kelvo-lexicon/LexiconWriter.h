// LexiconWriter: makes the consistent triple "Dict.pdat", "Dict.wordlist"
// and "stop.ung" in a directory from distinct words and their classes.
//
// The words are written one per line to a temporary list next to the
// output, the trie is built from it (so the trie's numbering, word i of
// the list is id i, is the numbering of all three files), and every word is
// looked up again in the finished trie.
#ifndef KELVO_TOOLS_LEXICON_LEXICONWRITER_H_
#define KELVO_TOOLS_LEXICON_LEXICONWRITER_H_

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "base/Status.h"

namespace kelvo_lexicon {

struct WriteResult {
  int32_t maxIndex = 0;
  // Words that the trie cannot return (a one-character word whose character
  // has index 0 and that begins no longer word); they keep their ids.
  int64_t unreachable = 0;
};

class LexiconWriter {
 public:
  // `verbose`: let the trie builder's progress lines reach stdout.
  LexiconWriter(std::string directory, bool verbose)
      : directory_(std::move(directory)), verbose_(verbose) {}

  // Writes the three files. words must be distinct, one-token GB2312 texts,
  // classes[i] the class of words[i]. Not ok, with the reason, on failure.
  kelvo::Status Write(const std::vector<std::string>& words, const std::vector<int32_t>& classes,
                      WriteResult* result) const;

 private:
  std::string directory_;
  bool verbose_;
};

}  // namespace kelvo_lexicon

#endif  // KELVO_TOOLS_LEXICON_LEXICONWRITER_H_
