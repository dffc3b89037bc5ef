// POSIX directory listing behind FileListing (opendir / readdir).
#include "platform/FileListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/PathSeparator.h"
#include "platform/WildcardMatch.h"

namespace platform {

// An open listing. FindFirst stores it in state_ only once opendir has succeeded, so FindNext can
// read from dir unchecked.
struct FileListing::State {
  DIR* dir = nullptr;
  std::string folder;       // prefix up to and with the last separator ("" for ".")
  std::string namePattern;  // the part after it
};

FileListing::FileListing() = default;

FileListing::~FileListing() { Close(); }

bool FileListing::FindFirst(const std::string& pattern, FileEntry& entry) {
  Close();
  auto state = std::make_unique<State>();
  const std::size_t cut = pattern.rfind(kPathSeparator[0]);
  if (cut == std::string::npos) {
    state->namePattern = pattern;
  } else {
    state->folder = pattern.substr(0, cut + 1);
    state->namePattern = pattern.substr(cut + 1);
  }
  state->dir = opendir(state->folder.empty() ? "." : state->folder.c_str());
  if (state->dir == nullptr) return false;
  state_ = std::move(state);
  if (FindNext(entry)) return true;
  Close();
  return false;
}

bool FileListing::FindNext(FileEntry& entry) {
  if (!state_) return false;
  // Names come in the directory's own order, unsorted, and "." and ".." are put to the pattern
  // like the others.
  while (const dirent* d = readdir(state_->dir)) {
    if (!WildcardMatch(state_->namePattern, d->d_name)) continue;
    entry.name = d->d_name;
    if (d->d_type == DT_DIR) {
      entry.isDirectory = true;
    } else if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
      // The entry type does not settle these cases. stat follows links, so a link to a folder
      // counts as a folder; if stat fails, as for a dangling link, the entry counts as no folder.
      struct stat st;
      const std::string path = state_->folder + entry.name;
      entry.isDirectory = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    } else {
      entry.isDirectory = false;
    }
    return true;
  }
  return false;
}

void FileListing::Close() {
  if (state_ && state_->dir != nullptr) closedir(state_->dir);
  state_.reset();
}

}  // namespace platform
