// ReplacingFile: a file written under a temporary name in the folder of its
// final path ("<path>.<process id>.tmp") and renamed over that path only
// when it is complete, so that a reader, or a process killed midway, sees
// the previous file or the new one whole, never a part. A final path that
// is a symbolic link replaces the file the link names (the link stays, as
// a shell's redirection would follow it); one that is not a regular file
// (a device, a pipe) is written directly, as it cannot be replaced, and
// without waiting: a pipe nobody reads fails to open at once; so is one in
// a folder where no new file may be made.
#ifndef KELVO_INTERFACE_REPLACINGFILE_H_
#define KELVO_INTERFACE_REPLACINGFILE_H_

#include <cstdio>
#include <string>

namespace kelvo {

class ReplacingFile {
 public:
  // Opens the temporary file for binary writing; file() is nullptr when it
  // cannot be made.
  explicit ReplacingFile(const char* path);
  // Without a Commit, closes and removes the temporary file.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  std::FILE* file() const { return file_; }
  // Flushes the file to the disk, closes it and renames it over the final
  // path. False, with the temporary file removed and the final path as it
  // was, when any of that fails.
  bool Commit();

 private:
  std::FILE* file_ = nullptr;
  std::string target_;     // the path that the file replaces
  std::string temporary_;  // empty when written directly
};

}  // namespace kelvo

#endif  // KELVO_INTERFACE_REPLACINGFILE_H_
