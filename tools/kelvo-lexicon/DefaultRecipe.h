// DefaultRecipe: the sources the default lexicon is built from (the build
// configures them once, in cmake/DefaultLexiconRecipe.cmake): jieba's word
// list and idf table, the friso stop words and the genre words of news.
#ifndef KELVO_TOOLS_LEXICON_DEFAULTRECIPE_H_
#define KELVO_TOOLS_LEXICON_DEFAULTRECIPE_H_

#include <string>
#include <vector>

namespace kelvo_lexicon {

struct LexiconSources {
  std::string words;                   // the base dictionary
  std::vector<std::string> stopLists;  // in the order they are read
  std::string idf;
  std::string lexicon;  // where the default lexicon built from them is installed
};

// The default recipe's sources. The genre list is the one installed beside
// the program (../share/kelvocluster/recipe/ from its folder) when there,
// else the source tree's; the lexicon folder is ../share/kelvocluster from
// the program's folder when there, else the configured prefix's.
LexiconSources DefaultRecipe();

// Whether two paths name the same file (or are equal).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace kelvo_lexicon

#endif  // KELVO_TOOLS_LEXICON_DEFAULTRECIPE_H_
