/*
 * Moves the process into a private folder that holds the lexicon, and back again at the end. Enter
 * records the start folder in a static that ResolveFolder reads, so relative corpus paths keep
 * their meaning after the move; the object must therefore outlive the clustering runs.
 */
#include "LexiconWorkdir.h"

#include <filesystem>
#include <system_error>

#include "FindLexicon.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// The folder the program started in, while a private folder is current.
std::string& StartFolder() {
  static std::string folder;
  return folder;
}

// Links `from` as `to`; copies it where links cannot be made (Windows
// without the right to make them).
bool LinkOrCopy(const fs::path& from, const fs::path& to) {
  std::error_code error;
#if !defined(_WIN32)
  fs::create_symlink(from, to, error);
  if (!error) return true;
#endif
  return fs::copy_file(from, to, error) && !error;
}

}  // namespace

bool LexiconWorkdir::Enter(const std::string& lexicon, std::string* error) {
  std::error_code code;
  if (lexicon.empty() || !path_.empty()) return true;
  const fs::path start = fs::current_path(code);
  if (code) {
    *error = "no current directory: " + code.message();
    return false;
  }
  if (fs::equivalent(lexicon, start, code)) return true;
  // A symbolic link stores its target as text and resolves a relative one from the link's own
  // folder, so the source has to be absolute.
  const fs::path source = fs::absolute(lexicon, code);
  const fs::path temp = fs::temp_directory_path(code);
  if (code) {
    *error = "no temporary folder: " + code.message();
    return false;
  }
  fs::path folder;
  for (unsigned n = 0; n < 1000 && folder.empty(); ++n) {
    const fs::path candidate =
        temp / ("kelvo-demo-" + std::to_string(platform::ProcessId()) + "-" + std::to_string(n));
    // Creation reports false for a name already taken, so an existing folder is not adopted:
    // process 4711 tries kelvo-demo-4711-0, then kelvo-demo-4711-1.
    if (fs::create_directory(candidate, code)) folder = candidate;
  }
  if (folder.empty()) {
    *error = "no private folder under " + temp.string();
    return false;
  }
  for (const char* name : kLexiconFiles) {
    if (fs::exists(source / name, code)) LinkOrCopy(source / name, folder / name);
  }
  fs::current_path(folder, code);
  if (code) {
    *error = "cannot enter " + folder.string() + ": " + code.message();
    fs::remove_all(folder, code);
    return false;
  }
  path_ = folder.string();
  StartFolder() = start.string();
  return true;
}

LexiconWorkdir::~LexiconWorkdir() {
  if (path_.empty()) return;
  std::error_code code;
  // Leaves the folder before removing it, since Windows does not delete a process's current
  // directory.
  fs::current_path(StartFolder(), code);
  fs::remove_all(path_, code);
  StartFolder().clear();
}

std::string LexiconWorkdir::ResolveFolder(const std::string& folder) {
  const fs::path given(folder);
  if (folder.empty() || StartFolder().empty() || given.has_root_name() ||
      given.has_root_directory()) {
    return folder;
  }
  // Started in /home/u, "corpus" becomes "/home/u/corpus".
  return StartFolder() + platform::kPathSeparator + folder;
}
