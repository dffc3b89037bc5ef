// The private working directory in which the tool runs the library: the
// library reads its lexicon from, and writes its log and index block files
// to, the current directory, so each run gets a fresh temporary directory
// that holds symbolic links to the lexicon files. Two runs side by side never
// share block files, and the user's folders stay clean.
//
// The directory is named "kelvocluster-PID-XXXXXX" (the owner's process id),
// or "kelvocluster-kept-PID-XXXXXX" when it is to be kept, and is removed when
// the object goes, or by the stop-signal handler (see StopSignals.h). A run
// killed outright leaves its directory behind: the next run removes it.
#ifndef KELVOHOST_PRIVATEWORKDIR_H_
#define KELVOHOST_PRIVATEWORKDIR_H_

#include <string>

namespace kelvocluster {

class PrivateWorkdir {
 public:
  // A directory of a dead run is removed once it is this old.
  static constexpr int kStaleSeconds = 60;

  PrivateWorkdir() = default;
  // Removes the directory unless it is kept.
  ~PrivateWorkdir();
  PrivateWorkdir(const PrivateWorkdir&) = delete;
  PrivateWorkdir& operator=(const PrivateWorkdir&) = delete;

  // The folder the directories are made in: $TMPDIR when it is absolute,
  // else /tmp.
  static std::string TemporaryFolder();

  // Removes the directories under `folder` that a run of this user left:
  // named for an owner process that no longer exists, not locked by a
  // live library (which locks its working directory from CLUS_Init to
  // CLUS_Exit), and untouched for kStaleSeconds. Kept directories and those
  // of live runs stay.
  static void RemoveStale(const std::string& folder);

  // Makes the directory under TemporaryFolder(), links the
  // three lexicon files of `lexiconDir` into it and tells the stop-signal
  // handler about it. With `keep` nothing removes it, and its path is printed
  // on standard error at the end. False, with the reason in `*error`, when
  // it cannot be made, or when a lexicon file is there but is not a regular
  // file.
  bool Create(const std::string& lexiconDir, bool keep, std::string* error);

  // Removes the directory with everything in it (or, when kept, prints its
  // path), and tells the handler it is gone. Safe to call twice.
  void Finish();

  // The absolute path of the directory; empty before Create.
  const std::string& path() const { return path_; }

 private:
  std::string path_;       // the directory, empty when none was made
  bool keep_ = false;      // whether the directory outlives the run
  bool finished_ = false;  // whether Finish has run
};

}  // namespace kelvocluster

#endif  // KELVOHOST_PRIVATEWORKDIR_H_
