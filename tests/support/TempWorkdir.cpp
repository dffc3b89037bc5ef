/*
 * Makes a uniquely named directory under the system's temporary folder, enters it on request, and
 * leaves and deletes it on destruction. The free functions put lexicon files into a directory and
 * read, write or probe whole files. The working directory belongs to the whole process, so objects
 * that enter theirs must end in reverse order of creation.
 */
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

#include "lexicon/LexiconFiles.h"

namespace fs = std::filesystem;

namespace kelvo_test {

namespace {

// Linking and the presence check share this list, so they agree on what a lexicon consists of.
constexpr const char* kLexiconFiles[] = {kelvo::kTrieFileName, kelvo::kWordListFileName,
                                         kelvo::kClassFileName};

}  // namespace

TempWorkdir::TempWorkdir(Mode mode) {
  // The X characters are replaced in place, so this string becomes the path.
  std::string pattern = (fs::temp_directory_path() / "kelvo-test-XXXXXX").string();
#if defined(_WIN32)
  // No mkdtemp on Windows: _mktemp picks a free name and the folder is made.
  if (_mktemp(pattern.data()) == nullptr || _mkdir(pattern.c_str()) != 0)
#else
  if (mkdtemp(pattern.data()) == nullptr)
#endif
    throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (mode == kEnter) {
    previous_ = fs::current_path().string();
    fs::current_path(path_);
  }
}

TempWorkdir::~TempWorkdir() {
  std::error_code ec;
  // Leaves first, as Windows does not delete a current directory; the error code keeps the
  // destructor from throwing.
  if (!previous_.empty()) fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

void TempWorkdir::LinkDefaultLexicon() const { LinkLexicon(DefaultLexiconDir(), path_); }

void LinkLexicon(const std::string& fromDir, const std::string& intoDir) {
  for (const char* name : kLexiconFiles) {
#if defined(_WIN32)
    fs::copy_file(fs::path(fromDir) / name, fs::path(intoDir) / name);
#else
    // A relative target would be resolved from the link's own directory, hence absolute.
    fs::create_symlink(fs::absolute(fs::path(fromDir) / name), fs::path(intoDir) / name);
#endif
  }
}

bool LexiconPresent(const std::string& dir) {
  std::error_code ec;
  for (const char* name : kLexiconFiles) {
    if (!fs::is_regular_file(fs::path(dir) / name, ec)) return false;
  }
  return true;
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
  // Closing flushes, so the check below also sees a failed last write.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string DefaultLexiconDir() { return KELVO_LEXICON_DIR; }
std::string SharedDir() { return KELVO_SHARED_DIR; }

}  // namespace kelvo_test
