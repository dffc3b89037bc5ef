// Finds the folder that holds the lexicon files "Dict.pdat", "Dict.wordlist"
// and "stop.ung".
#ifndef KELVOHOST_LEXICONLOCATION_H_
#define KELVOHOST_LEXICONLOCATION_H_

#include <string>

namespace kelvocluster {

// The three file names that the library reads from its working directory.
extern const char* const kLexiconFileNames[3];

// The lexicon folder to use: `requested` when not empty (from --lexicon),
// else the environment variable KELVO_LEXICON when set and not empty, else
// the build tree's lexicon folder when this code runs from the build tree
// and it holds "Dict.pdat", else the share folder beside the installed
// library or program (<prefix>/share/kelvocluster) when it holds
// "Dict.pdat", else the share folder of the configured install prefix. Relative folders are taken
// against `currentDir`.
std::string LocateLexicon(const std::string& requested, const std::string& currentDir);

}  // namespace kelvocluster

#endif  // KELVOHOST_LEXICONLOCATION_H_
