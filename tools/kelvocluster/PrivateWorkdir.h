// The private working directory in which the tool runs the library: the
// library reads its lexicon from, and writes its log and index block files
// to, the current directory, so each run gets a fresh temporary directory
// that holds symbolic links to the lexicon files. Two runs side by side never
// share block files, and the user's folders stay clean.
//
// The directory is removed when the object goes, and also when the process
// is stopped by SIGINT, SIGTERM or SIGHUP: a handler removes it and ends the
// process with status 130.
#ifndef KELVOCLUSTER_TOOL_PRIVATEWORKDIR_H_
#define KELVOCLUSTER_TOOL_PRIVATEWORKDIR_H_

#include <string>

namespace kelvocluster {

class PrivateWorkdir {
 public:
  PrivateWorkdir() = default;
  // Removes the directory unless it is kept.
  ~PrivateWorkdir();
  PrivateWorkdir(const PrivateWorkdir&) = delete;
  PrivateWorkdir& operator=(const PrivateWorkdir&) = delete;

  // Makes the directory under $TMPDIR (or /tmp), links the three lexicon
  // files of `lexiconDir` into it and arms the signal handler. With `keep`
  // nothing removes it, and its path is printed on standard error at the end.
  // False, with the reason in `*error`, when it cannot be made.
  bool Create(const std::string& lexiconDir, bool keep, std::string* error);

  // Removes the directory with everything in it (or, when kept, prints its
  // path), and disarms the signal handler. Safe to call twice.
  void Finish();

  // The absolute path of the directory; empty before Create.
  const std::string& path() const { return path_; }

 private:
  std::string path_;      // the directory, empty when none was made
  bool keep_ = false;     // whether the directory outlives the run
  bool finished_ = false; // whether Finish has run
};

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_PRIVATEWORKDIR_H_
