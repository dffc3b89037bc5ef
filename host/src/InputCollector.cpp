#include "InputCollector.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>

namespace kelvocluster {

namespace {

// `dir` joined with `name` by one slash (none added when `dir` ends in one).
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// What a folder entry is, as far as the listing tells.
enum class EntryType {
  kFolder,   // a folder
  kFile,     // anything that is neither a folder nor a symbolic link
  kLink,     // a symbolic link, to be followed to tell a folder
  kUnknown,  // not told by the listing: lstat decides
};

// One entry of a folder's listing.
struct Entry {
  std::string name;  // the entry's name
  EntryType type;    // its type as the listing tells it
};

// The type `entry` carries, where the system's listing gives one.
EntryType TypeOf(const dirent& entry) {
#ifdef _DIRENT_HAVE_D_TYPE
  switch (entry.d_type) {
    case DT_DIR:
      return EntryType::kFolder;
    case DT_LNK:
      return EntryType::kLink;
    case DT_UNKNOWN:
      return EntryType::kUnknown;
    default:
      return EntryType::kFile;
  }
#else
  (void)entry;
  return EntryType::kUnknown;
#endif
}

// Walks folders, appending files and problems to one result.
class FolderWalker {
 public:
  FolderWalker(bool recursive, CollectedInputs* out) : recursive_(recursive), out_(out) {}

  // Adds the text files of the folder `display` (at `absolute`).
  void Walk(const std::string& display, const std::string& absolute) {
    DIR* dir = opendir(absolute.c_str());
    if (dir == nullptr) {
      out_->problems.push_back(display + ": cannot read folder: " + strerror(errno));
      return;
    }
    std::vector<Entry> entries;
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') entries.push_back(Entry{entry->d_name, TypeOf(*entry)});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries) {
      const std::string& name = entry.name;
      EntryType type = entry.type;
      // The listing's type stands for lstat; what it leaves open is asked,
      // and so is a path too long to be used, so that lstat reports it.
      if (absolute.size() + name.size() + 2 >= PATH_MAX) type = EntryType::kUnknown;
      // Neither a folder nor a text file, whatever a link points to.
      if (type != EntryType::kFolder && type != EntryType::kUnknown && !HasTextExtension(name)) {
        continue;
      }
      const std::string childAbsolute = JoinPath(absolute, name);
      const std::string childDisplay = JoinPath(display, name);
      if (type == EntryType::kUnknown) {
        struct stat link;
        if (lstat(childAbsolute.c_str(), &link) != 0) {
          // Gone meanwhile is no problem; anything else (a path too long) is.
          if (errno != ENOENT) out_->problems.push_back(childDisplay + ": " + strerror(errno));
          continue;
        }
        type = S_ISDIR(link.st_mode)   ? EntryType::kFolder
               : S_ISLNK(link.st_mode) ? EntryType::kLink
                                       : EntryType::kFile;
      }
      if (type == EntryType::kFolder) {
        if (recursive_) Walk(childDisplay, childAbsolute);
        sawFolder_ = true;
        continue;
      }
      if (!HasTextExtension(name)) continue;
      if (type == EntryType::kLink) {
        // A link to a folder is left out; a broken link is taken, so that
        // reading it reports the problem.
        struct stat target;
        if (stat(childAbsolute.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) continue;
      }
      out_->files.push_back(InputFile{childDisplay, childAbsolute, false});
    }
  }

  // Whether a walk since the last call met a subfolder; clears the mark.
  bool TakeSawFolder() {
    const bool saw = sawFolder_;
    sawFolder_ = false;
    return saw;
  }

 private:
  bool sawFolder_ = false;  // a subfolder was met
  bool recursive_;          // whether subfolders are entered
  CollectedInputs* out_;    // where files and problems go; not owned
};

}  // namespace

bool HasTextExtension(const std::string& name) {
  if (name.size() <= 4) return false;
  const std::string ext = name.substr(name.size() - 4);
  return strcasecmp(ext.c_str(), ".txt") == 0;
}

CollectedInputs CollectInputs(const std::vector<std::string>& paths, bool recursive,
                              const std::string& currentDir) {
  CollectedInputs out;
  FolderWalker walker(recursive, &out);
  for (const std::string& path : paths) {
    if (path.empty()) {
      out.problems.push_back("(empty path): no such file or folder");
      continue;
    }
    if (path == "-") {
      out.files.push_back(InputFile{path, std::string(), true});
      continue;
    }
    const std::string absolute = path[0] == '/' ? path : JoinPath(currentDir, path);
    struct stat st;
    if (stat(absolute.c_str(), &st) != 0) {
      out.problems.push_back(path + ": " + strerror(errno));
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      const size_t before = out.files.size();
      walker.TakeSawFolder();
      walker.Walk(path, absolute);
      const bool subfolders = walker.TakeSawFolder();
      if (out.files.size() == before) {
        out.problems.push_back(path + (recursive    ? ": no *.txt files in it or its subfolders"
                                       : subfolders ? ": no *.txt files (it has subfolders: -r "
                                                      "reads them too)"
                                                    : ": no *.txt files"));
      }
    } else {
      out.files.push_back(InputFile{path, absolute, false});
    }
  }
  return out;
}

}  // namespace kelvocluster
