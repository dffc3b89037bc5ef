#include "LexiconLocation.h"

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

namespace kelvocluster {

const char* const kLexiconFileNames[3] = {"Dict.pdat", "Dict.wordlist", "stop.ung"};

namespace {

std::string Absolute(const std::string& dir, const std::string& currentDir) {
  if (dir.empty() || dir[0] == '/') return dir;
  return currentDir + "/" + dir;
}

bool HasLexicon(const std::string& dir) { return access((dir + "/Dict.pdat").c_str(), R_OK) == 0; }

// The installed lexicon next to this program (it may be installed under
// another prefix than the one it was configured for); empty when unknown.
std::string LexiconBesideProgram() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  std::string dir(exe, static_cast<size_t>(n));
  const size_t slash = dir.rfind('/');
  if (slash == std::string::npos) return std::string();
  dir.resize(slash);
  // "/usr/share/kelvocluster" rather than "/usr/bin/../share/kelvocluster".
  return std::filesystem::path(dir + "/" + KELVO_INSTALLED_LEXICON_FROM_BIN)
      .lexically_normal()
      .string();
}

}  // namespace

std::string LocateLexicon(const std::string& requested, const std::string& currentDir) {
  if (!requested.empty()) return Absolute(requested, currentDir);
  const char* env = getenv("KELVO_LEXICON");
  if (env != nullptr && env[0] != '\0') return Absolute(env, currentDir);
  // An installed program takes the lexicon installed with it even while the
  // build tree it came from still exists; a program in the build tree has
  // no share folder beside it and takes the build's.
  const std::string beside = LexiconBesideProgram();
  if (!beside.empty() && HasLexicon(beside)) return beside;
  const std::string build = KELVO_BUILD_LEXICON_DIR;
  if (!build.empty() && HasLexicon(build)) return build;
  return KELVO_INSTALLED_LEXICON_DIR;
}

}  // namespace kelvocluster
