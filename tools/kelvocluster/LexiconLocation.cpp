#include "LexiconLocation.h"

#include <stdlib.h>
#include <unistd.h>

#ifndef KELVO_BUILD_LEXICON_DIR
#define KELVO_BUILD_LEXICON_DIR ""
#endif
#ifndef KELVO_INSTALLED_LEXICON_DIR
#define KELVO_INSTALLED_LEXICON_DIR "/usr/local/share/kelvocluster"
#endif

namespace kelvocluster {

const char* const kLexiconFileNames[3] = {"Dict.pdat", "Dict.wordlist", "stop.ung"};

namespace {

std::string Absolute(const std::string& dir, const std::string& currentDir) {
  if (dir.empty() || dir[0] == '/') return dir;
  return currentDir + "/" + dir;
}

}  // namespace

std::string LocateLexicon(const std::string& requested, const std::string& currentDir) {
  if (!requested.empty()) return Absolute(requested, currentDir);
  const char* env = getenv("KELVO_LEXICON");
  if (env != nullptr && env[0] != '\0') return Absolute(env, currentDir);
  const std::string build = KELVO_BUILD_LEXICON_DIR;
  if (!build.empty() && access((build + "/Dict.pdat").c_str(), R_OK) == 0) return build;
  return KELVO_INSTALLED_LEXICON_DIR;
}

}  // namespace kelvocluster
