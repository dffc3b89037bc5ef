/*
 * Builds a trie from a scratch word list on disk and saves it beside a word list and a class list
 * that share one order, so position i means the same word in both.
 */
#include "support/TinyLexicon.h"

#include <stdexcept>

#include "lexicon/CPDAT.h"
#include "lexicon/LexiconFiles.h"
#include "support/TempWorkdir.h"

namespace kelvo_test {

void WriteTinyLexicon(const std::vector<TinyWord>& words, const std::string& dir) {
  std::string list;
  std::vector<std::string> texts;
  std::vector<int32_t> classes;
  for (const TinyWord& w : words) {
    list += w.text + "\n";
    texts.push_back(w.text);
    classes.push_back(w.wordClass);
  }
  const std::string listPath = dir + "/tiny-words.txt";
  WriteFile(listPath, list);
  kelvo::CPDAT trie;
  // Any count but the number of words given stops here, before the lexicon files are written.
  if (trie.BuildFromWordList(listPath.c_str()) != static_cast<int32_t>(words.size()))
    throw std::runtime_error("tiny lexicon: build failed");
  if (!trie.Save((dir + "/" + kelvo::kTrieFileName).c_str()) ||
      !kelvo::WriteWordListFile((dir + "/" + kelvo::kWordListFileName).c_str(), texts) ||
      !kelvo::WriteClassFile((dir + "/" + kelvo::kClassFileName).c_str(), classes))
    throw std::runtime_error("tiny lexicon: write failed");
}

}  // namespace kelvo_test
