// A private temporary folder for a test, removed with its contents at the
// end; optionally the working directory while it exists.
#ifndef KELVO_TESTS_DEMO_SUPPORT_TEMPFOLDER_H_
#define KELVO_TESTS_DEMO_SUPPORT_TEMPFOLDER_H_

#include <string>

namespace demo_test {

class TempFolder {
 public:
  // Makes the folder; with `enter`, changes into it (and back at the end).
  explicit TempFolder(bool enter = false);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string Join(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;  // working directory to go back to, if entered
};

// Whole-file helpers.
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);

// Symbolic links in `folder` to the default lexicon files of the build.
void LinkDefaultLexicon(const std::string& folder);
// True when the build's default lexicon exists.
bool DefaultLexiconExists();

}  // namespace demo_test

#endif  // KELVO_TESTS_DEMO_SUPPORT_TEMPFOLDER_H_
