// The lexicon's three file names, and the writers of the word-list and
// class-table files, the counterparts of CWordList::Load and CUnigram::Load,
// used by the lexicon builder.
#ifndef KELVO_LEXICON_LEXICONFILES_H_
#define KELVO_LEXICON_LEXICONFILES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

// The names of the lexicon files in the engine's working directory (the
// trie, CPDAT; the word texts, CWordList; the word classes, CUnigram).
constexpr char kTrieFileName[] = "Dict.pdat";
constexpr char kWordListFileName[] = "Dict.wordlist";
constexpr char kClassFileName[] = "stop.ung";

// Writes "Dict.wordlist" format: word i of `words` is the text of id i.
bool WriteWordListFile(const char* path, const std::vector<std::string>& words);
// Writes "stop.ung" format: classes[i] is the class of id i.
bool WriteClassFile(const char* path, const std::vector<int32_t>& classes);

}  // namespace kelvo

#endif  // KELVO_LEXICON_LEXICONFILES_H_
