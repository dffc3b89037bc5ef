// The working directory of the program's runs. The library reads its
// lexicon from, and writes its log, result and block files to, the current
// directory. When the lexicon found is the current directory the program
// runs there, as it always has; otherwise it runs in a private folder made
// under the system's temporary folder, holding links to (on Windows, copies
// of) the three lexicon files, and removes that folder at the end.
#ifndef KELVO_DEMO_LEXICONWORKDIR_H_
#define KELVO_DEMO_LEXICONWORKDIR_H_

#include <string>

class LexiconWorkdir {
 public:
  LexiconWorkdir() = default;
  // Goes back to the folder the program started in and removes the private
  // folder with what the library left in it.
  ~LexiconWorkdir();
  LexiconWorkdir(const LexiconWorkdir&) = delete;
  LexiconWorkdir& operator=(const LexiconWorkdir&) = delete;

  // Makes and enters a private folder for the lexicon folder `lexicon`,
  // unless it is empty or the current directory. False, with the reason in
  // `*error`, when that fails; the program then stays where it is.
  bool Enter(const std::string& lexicon, std::string* error);

  // The private folder, "" when none was entered.
  const std::string& path() const { return path_; }

  // A corpus folder as the user gave it: made absolute against the folder
  // the program started in while a private folder is current (an empty
  // folder or one with a root stays as it is).
  static std::string ResolveFolder(const std::string& folder);

 private:
  std::string path_;  // the private folder, "" when none
};

#endif  // KELVO_DEMO_LEXICONWORKDIR_H_
