// StartArguments: what the program's command line asks before any window is
// opened: the usage (-h, --help) or the version (--version), printed on
// standard output by the program entry, which then ends with status 0. Every
// other argument is left to the dialog (--lexicon DIR, see FindLexicon.h).
#ifndef KELVO_DEMO_STARTARGUMENTS_H_
#define KELVO_DEMO_STARTARGUMENTS_H_

#include <string>
#include <vector>

// The text to print and exit with, or empty when the program is to start.
// `arguments` are the program's arguments without its name.
std::string TextToPrintInsteadOfStarting(const std::vector<std::string>& arguments);

#endif  // KELVO_DEMO_STARTARGUMENTS_H_
