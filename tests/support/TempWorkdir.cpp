#include "support/TempWorkdir.h"

#include <unistd.h>
#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace kelvo_test {

TempWorkdir::TempWorkdir() {
  previous_ = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "kelvo-test-XXXXXX").string();
#if defined(_WIN32)
  // No mkdtemp on Windows: _mktemp picks a free name and the folder is made.
  if (_mktemp(pattern.data()) == nullptr || _mkdir(pattern.c_str()) != 0)
#else
  if (mkdtemp(pattern.data()) == nullptr)
#endif
    throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  fs::current_path(path_);
}

TempWorkdir::~TempWorkdir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

void TempWorkdir::LinkDefaultLexicon() const {
  for (const char* name : {"Dict.pdat", "Dict.wordlist", "stop.ung"}) {
#if defined(_WIN32)
    // Symbolic links need a privilege on Windows (Wine has none): copies.
    fs::copy_file(fs::path(DefaultLexiconDir()) / name, fs::path(path_) / name);
#else
    fs::create_symlink(fs::path(DefaultLexiconDir()) / name, fs::path(path_) / name);
#endif
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string DefaultLexiconDir() { return KELVO_LEXICON_DIR; }
std::string SharedDir() { return KELVO_SHARED_DIR; }

}  // namespace kelvo_test
