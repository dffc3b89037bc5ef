// Writes a small lexicon triple ("Dict.pdat", "Dict.wordlist", "stop.ung")
// into a directory from a list of words and classes, numbered in list order.
#ifndef KELVO_TESTS_SUPPORT_TINYLEXICON_H_
#define KELVO_TESTS_SUPPORT_TINYLEXICON_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelvo_test {

struct TinyWord {
  std::string text;   // GB2312 bytes
  int32_t wordClass;  // a kelvo::WordClass (lexicon/CUnigram.h)
};

// Builds the three files in `dir` (the working directory by default). Word i
// of the list gets id i; the words must be distinct.
void WriteTinyLexicon(const std::vector<TinyWord>& words, const std::string& dir = ".");

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_TINYLEXICON_H_
