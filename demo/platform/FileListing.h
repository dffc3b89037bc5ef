// Listing of the entries of one folder that match a name pattern, in the
// order in which the file system returns them, as a find-first / find-next
// pair. Subfolders are not entered. The pattern is a folder prefix that ends
// in the path separator (or no folder for the working directory) followed by
// a name pattern (see WildcardMatch), for example "/data/corpus/*.txt".
#ifndef KELVO_DEMO_PLATFORM_FILELISTING_H_
#define KELVO_DEMO_PLATFORM_FILELISTING_H_

#include <memory>
#include <string>

namespace platform {

// One entry that a listing returned.
struct FileEntry {
  std::string name;          // the entry's name within its folder
  bool isDirectory = false;  // a folder (a link to a folder counts as one)
};

class FileListing {
 public:
  FileListing();
  ~FileListing();  // closes the listing
  FileListing(const FileListing&) = delete;
  FileListing& operator=(const FileListing&) = delete;

  // Opens the listing and returns its first matching entry. False when the
  // folder cannot be read or nothing matches; the listing is then closed.
  bool FindFirst(const std::string& pattern, FileEntry& entry);
  // The next matching entry; false at the end.
  bool FindNext(FileEntry& entry);
  // Ends the listing; harmless when none is open.
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FILELISTING_H_
