/*
 * Gives a test a private folder, removed with its contents at the end, along with whole-file
 * helpers and links to the default lexicon. Entering a folder changes the working directory of the
 * whole process, so entered folders must be destroyed in reverse order.
 */
#include "support/TempFolder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace demo_test {

namespace {

constexpr const char* kLexiconFiles[] = {"Dict.pdat", "Dict.wordlist", "stop.ung"};

}  // namespace

TempFolder::TempFolder(bool enter) {
  std::string pattern = (fs::temp_directory_path() / "kelvo-demo-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs a writable string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (enter) {
    previous_ = fs::current_path().string();
    fs::current_path(path_);
  }
}

TempFolder::~TempFolder() {
  // With an error code these calls report failure without throwing from the destructor. The folder
  // is left before it is removed.
  std::error_code ec;
  if (!previous_.empty()) fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

std::string TempFolder::Join(const std::string& name) const { return path_ + "/" + name; }

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // The link itself is examined, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(path, ec));
}

void LinkDefaultLexicon(const std::string& folder) {
  for (const char* name : kLexiconFiles) {
    fs::create_symlink(fs::path(KELVO_LEXICON_DIR) / name, fs::path(folder) / name);
  }
}

bool DefaultLexiconExists() {
  for (const char* name : kLexiconFiles) {
    if (!fs::exists(fs::path(KELVO_LEXICON_DIR) / name)) return false;
  }
  return true;
}

}  // namespace demo_test
