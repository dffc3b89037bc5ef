// The one test support of tests, benchmarks and fuzzers: a private temporary
// directory (the working directory while it lives, unless asked otherwise),
// links to a lexicon, whole-file helpers and where the build's data lie.
#ifndef KELVO_TESTS_SUPPORT_TEMPWORKDIR_H_
#define KELVO_TESTS_SUPPORT_TEMPWORKDIR_H_

#include <string>

namespace kelvo_test {

class TempWorkdir {
 public:
  enum Mode { kEnter, kStayOutside };

  // Creates the directory and, with kEnter, changes into it. Throws
  // std::runtime_error when the directory cannot be made.
  explicit TempWorkdir(Mode mode = kEnter);
  // Changes back (when entered) and removes the directory with its contents.
  ~TempWorkdir();
  TempWorkdir(const TempWorkdir&) = delete;
  TempWorkdir& operator=(const TempWorkdir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string Join(const std::string& name) const { return path_ + "/" + name; }
  // Links to the three lexicon files of the build's default lexicon here.
  void LinkDefaultLexicon() const;

 private:
  std::string path_;
  std::string previous_;  // the working directory to go back to; empty when not entered
};

// Makes the three lexicon files of `fromDir` appear in `intoDir`: symbolic
// links, or copies on Windows, where links need a privilege. Throws
// std::filesystem::filesystem_error when one cannot be made.
void LinkLexicon(const std::string& fromDir, const std::string& intoDir);
// Whether `dir` holds the three lexicon files.
bool LexiconPresent(const std::string& dir);

// Whole-file helpers. WriteFile throws std::runtime_error when the file
// cannot be written; ReadFile gives "" for a file that cannot be read.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Whether anything (a dangling link too) is at path.
bool FileExists(const std::string& path);

// The build's default lexicon directory, and the shared research data
// directory (may not exist).
std::string DefaultLexiconDir();
std::string SharedDir();

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_TEMPWORKDIR_H_
