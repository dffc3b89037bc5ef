// A private temporary directory that a test makes its working directory,
// restoring the previous one and removing the directory afterwards.
#ifndef KELVO_TESTS_SUPPORT_TEMPWORKDIR_H_
#define KELVO_TESTS_SUPPORT_TEMPWORKDIR_H_

#include <string>
#include <vector>

namespace kelvo_test {

class TempWorkdir {
 public:
  TempWorkdir();   // creates the directory and changes into it
  ~TempWorkdir();  // changes back and removes the directory with its contents
  TempWorkdir(const TempWorkdir&) = delete;
  TempWorkdir& operator=(const TempWorkdir&) = delete;

  const std::string& path() const { return path_; }
  // Symbolic links to the default lexicon files of the build in this directory.
  void LinkDefaultLexicon() const;

 private:
  std::string path_;
  std::string previous_;
};

// Whole-file helpers.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// The default lexicon directory of the build, and the shared research data
// directory (may not exist).
std::string DefaultLexiconDir();
std::string SharedDir();

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_TEMPWORKDIR_H_
