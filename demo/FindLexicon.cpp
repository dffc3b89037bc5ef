/*
 * Decides which folder the lexicon is taken from. ThisProgramsLexiconPlaces gathers the candidates
 * without choosing, and FindLexicon then applies the order. An explicit request therefore wins
 * even when its folder lacks the files, while the fallback places must pass HoldsLexicon.
 */
#include "FindLexicon.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Platform.h"

const char* const kLexiconFiles[3] = {"Dict.pdat", "Dict.wordlist", "stop.ung"};

bool HoldsLexicon(const std::string& folder) {
  // Without this test an empty folder would turn each name into a relative path and check the
  // current directory instead.
  if (folder.empty()) return false;
  std::error_code error;
  for (const char* name : kLexiconFiles) {
    if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / name, error)) {
      return false;
    }
  }
  return true;
}

std::string FindLexicon(const LexiconPlaces& places) {
  if (!places.requested.empty()) return places.requested;
  if (!places.environment.empty()) return places.environment;
  for (const std::string* folder : {&places.current, &places.build, &places.installed}) {
    if (HoldsLexicon(*folder)) return *folder;
  }
  return std::string();
}

namespace {

std::string RequestedLexicon() {
  const std::vector<std::string>& arguments = platform::ProgramArguments();
  const std::string option = "--lexicon";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == option && i + 1 < arguments.size()) return arguments[i + 1];
    // Skips the option's 9 characters and the equals sign: "--lexicon=/a" gives substr(10), "/a".
    // An empty value counts as no request.
    if (arguments[i].rfind(option + "=", 0) == 0) return arguments[i].substr(option.size() + 1);
  }
  return std::string();
}

std::string InstalledLexicon() {
#if defined(KELVO_DEMO_INSTALLED_LEXICON_FROM_BIN)
  const std::string programFolder = platform::ProgramFolder();
  if (!programFolder.empty()) {
    const std::string beside =
        (std::filesystem::path(programFolder) / KELVO_DEMO_INSTALLED_LEXICON_FROM_BIN)
            .lexically_normal()
            .string();
    // Only the folder beside the program is checked here, so that the configured one can still
    // take over; FindLexicon checks whichever is returned.
    if (HoldsLexicon(beside)) return beside;
  }
#endif
#if defined(KELVO_DEMO_INSTALLED_LEXICON_DIR)
  return KELVO_DEMO_INSTALLED_LEXICON_DIR;
#else
  return std::string();
#endif
}

}  // namespace

LexiconPlaces ThisProgramsLexiconPlaces() {
  LexiconPlaces places;
  places.requested = RequestedLexicon();
  const char* environment = std::getenv("KELVO_LEXICON");
  places.environment = environment != nullptr ? environment : "";
  std::error_code error;
  places.current = std::filesystem::current_path(error).string();
#if defined(KELVO_DEMO_BUILD_LEXICON_DIR)
  places.build = KELVO_DEMO_BUILD_LEXICON_DIR;
#endif
  places.installed = InstalledLexicon();
  return places;
}
