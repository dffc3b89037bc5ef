// The demo tests' names for the test support (support/TempWorkdir.h): a
// private temporary folder, not entered unless asked, the whole-file helpers
// and the default lexicon's links.
#ifndef KELVO_TESTS_DEMO_SUPPORT_TEMPFOLDER_H_
#define KELVO_TESTS_DEMO_SUPPORT_TEMPFOLDER_H_

#include <string>

#include "support/TempWorkdir.h"

namespace demo_test {

class TempFolder : public kelvo_test::TempWorkdir {
 public:
  // Makes the folder; with `enter`, changes into it (and back at the end).
  explicit TempFolder(bool enter = false) : TempWorkdir(enter ? kEnter : kStayOutside) {}
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  kelvo_test::WriteFile(path, bytes);
}
inline std::string ReadBytes(const std::string& path) { return kelvo_test::ReadFile(path); }
inline bool Exists(const std::string& path) { return kelvo_test::FileExists(path); }
inline void LinkDefaultLexicon(const std::string& folder) {
  kelvo_test::LinkLexicon(kelvo_test::DefaultLexiconDir(), folder);
}
inline bool DefaultLexiconExists() {
  return kelvo_test::LexiconPresent(kelvo_test::DefaultLexiconDir());
}

}  // namespace demo_test

#endif  // KELVO_TESTS_DEMO_SUPPORT_TEMPFOLDER_H_
