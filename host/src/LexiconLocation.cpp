#include "LexiconLocation.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#ifndef KELVO_BUILD_LEXICON_DIR
#define KELVO_BUILD_LEXICON_DIR ""
#endif
#ifndef KELVO_INSTALLED_LEXICON_DIR
#define KELVO_INSTALLED_LEXICON_DIR "/usr/local/share/kelvocluster"
#endif
#ifndef KELVO_INSTALLED_LEXICON_FROM_BIN
#define KELVO_INSTALLED_LEXICON_FROM_BIN "../share/kelvocluster"
#endif
#ifndef KELVO_INSTALLED_LEXICON_FROM_LIB
#define KELVO_INSTALLED_LEXICON_FROM_LIB "../share/kelvocluster"
#endif
#ifndef KELVO_BUILD_TREE
#define KELVO_BUILD_TREE ""
#endif

namespace kelvocluster {

const char* const kLexiconFileNames[3] = {"Dict.pdat", "Dict.wordlist", "stop.ung"};

namespace {

std::string Absolute(const std::string& dir, const std::string& currentDir) {
  if (dir.empty() || dir[0] == '/') return dir;
  return currentDir + "/" + dir;
}

bool HasLexicon(const std::string& dir) { return access((dir + "/Dict.pdat").c_str(), R_OK) == 0; }

// The file this code was loaded from: the host's shared library, or the
// program it is linked into; empty when unknown.
std::string OwnFile() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&OwnFile), &info) != 0 && info.dli_fname != nullptr &&
      info.dli_fname[0] == '/') {
    return info.dli_fname;
  }
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  return std::string(exe, static_cast<size_t>(n));
}

// Whether `file` lies inside the build tree this code was built in.
bool InBuildTree(const std::string& file) {
  const std::string tree = KELVO_BUILD_TREE;
  return !tree.empty() && file.compare(0, tree.size() + 1, tree + "/") == 0;
}

// The installed lexicon beside `file` (a shared library in the library
// folder, or a program in the program folder; either may be installed
// under another prefix than the one it was configured for).
std::string LexiconBeside(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return std::string();
  const bool library = file.find(".so", slash) != std::string::npos;
  // "/usr/share/kelvocluster" rather than "/usr/lib/../share/kelvocluster".
  return std::filesystem::path(
             file.substr(0, slash) + "/" +
             (library ? KELVO_INSTALLED_LEXICON_FROM_LIB : KELVO_INSTALLED_LEXICON_FROM_BIN))
      .lexically_normal()
      .string();
}

}  // namespace

std::string LocateLexicon(const std::string& requested, const std::string& currentDir) {
  if (!requested.empty()) return Absolute(requested, currentDir);
  const char* env = getenv("KELVO_LEXICON");
  if (env != nullptr && env[0] != '\0') return Absolute(env, currentDir);
  const std::string own = OwnFile();
  const std::string build = KELVO_BUILD_LEXICON_DIR;
  if (!build.empty() && (own.empty() || InBuildTree(own)) && HasLexicon(build)) return build;
  const std::string beside = own.empty() ? std::string() : LexiconBeside(own);
  if (!beside.empty() && HasLexicon(beside)) return beside;
  return KELVO_INSTALLED_LEXICON_DIR;
}

}  // namespace kelvocluster
