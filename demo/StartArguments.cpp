/*
 * Scans the arguments from left to right and answers the first request for help or version;
 * whichever comes first wins.
 */
#include "StartArguments.h"

#ifndef KELVO_DEMO_VERSION
#define KELVO_DEMO_VERSION "unknown"
#endif

std::string TextToPrintInsteadOfStarting(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // The argument after "--lexicon" is a folder, whatever it is called.
    if (a == "--lexicon") {
      // With the loop's own increment this passes over the folder, so "--lexicon --help" prints
      // nothing and the program starts. If "--lexicon" comes last, the loop simply ends.
      ++i;
      continue;
    }
    if (a == "-h" || a == "--help") {
      return "Usage: DemoKelvoCluster [--lexicon DIR]\n"
             "The KelvoCluster demonstration dialog: choose a folder of Chinese text files,\n"
             "cluster them with the KelvoCluster library and read the clusters.\n"
             "\n"
             "Options:\n"
             "  -h,--help       Print this help and exit\n"
             "  --version       Print the version and exit\n"
             "  --lexicon DIR   Folder with Dict.pdat, Dict.wordlist and stop.ung (default:\n"
             "                  $KELVO_LEXICON, else the current folder's, else the build's\n"
             "                  or the installed default lexicon)\n";
    }
    if (a == "--version") return std::string("DemoKelvoCluster ") + KELVO_DEMO_VERSION + "\n";
  }
  // Unknown arguments also end up here; they are not reported.
  return std::string();
}
