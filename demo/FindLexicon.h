// Where the program finds its lexicon, in the command-line tool's order.
#ifndef KELVO_DEMO_FINDLEXICON_H_
#define KELVO_DEMO_FINDLEXICON_H_

#include <string>

// The places looked at, in order.
struct LexiconPlaces {
  std::string requested;    // the --lexicon argument, "" when none
  std::string environment;  // $KELVO_LEXICON, "" when unset
  std::string current;      // the current directory
  std::string build;        // the build tree's lexicon folder, "" when none
  std::string installed;    // the installed lexicon folder, "" when none
};

// The lexicon files that the library reads from its working directory.
extern const char* const kLexiconFiles[3];

// True when `folder` holds the three lexicon files.
bool HoldsLexicon(const std::string& folder);

// The lexicon folder: `requested` when not empty, else `environment` when
// not empty (both taken as given: a folder without the files makes the
// library fail to start), else the first of `current`, `build` and
// `installed` that holds the three files; "" when none does.
std::string FindLexicon(const LexiconPlaces& places);

// The places of this process: the program's arguments ("--lexicon DIR" or
// "--lexicon=DIR"), the environment, the current directory, the build tree
// this program was built in, then share/kelvocluster beside the installed
// program's folder (<prefix>/bin/../share/kelvocluster), else under the
// configured install prefix.
LexiconPlaces ThisProgramsLexiconPlaces();

#endif  // KELVO_DEMO_FINDLEXICON_H_
