/*
 * Assembles the default sources for building a lexicon from paths fixed at compile time, each of
 * which the build can override. Files found in the share folder beside the running program take
 * precedence over the fixed genre list and lexicon folder.
 */
#include "DefaultRecipe.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#ifndef KELVO_RECIPE_WORDS
#define KELVO_RECIPE_WORDS "/usr/lib/python3/dist-packages/jieba/dict.txt"
#endif
#ifndef KELVO_RECIPE_STOPWORDS
#define KELVO_RECIPE_STOPWORDS "/usr/share/friso/dict/UTF-8/lex-stopword.lex"
#endif
#ifndef KELVO_RECIPE_IDF
#define KELVO_RECIPE_IDF "/usr/lib/python3/dist-packages/jieba/analyse/idf.txt"
#endif
#ifndef KELVO_RECIPE_GENRE
#define KELVO_RECIPE_GENRE ""
#endif
#ifndef KELVO_SHARE_FROM_BIN
#define KELVO_SHARE_FROM_BIN "../share/kelvocluster"
#endif
#ifndef KELVO_INSTALLED_LEXICON_DIR
#define KELVO_INSTALLED_LEXICON_DIR "/usr/local/share/kelvocluster"
#endif

namespace kelvo_lexicon {

namespace {

// `name` in the share folder beside the program, or empty when not there.
std::string BesideProgram(const std::string& name) {
  char exe[4096];
  // readlink adds no terminating NUL, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  const std::filesystem::path program(std::string(exe, static_cast<size_t>(n)));
  // With the default setting, /usr/bin/tool and Dict.pdat give /usr/share/kelvocluster/Dict.pdat.
  const std::filesystem::path path =
      (program.parent_path() / KELVO_SHARE_FROM_BIN / name).lexically_normal();
  return access(path.c_str(), R_OK) == 0 ? path.string() : std::string();
}

}  // namespace

LexiconSources DefaultRecipe() {
  LexiconSources recipe;
  recipe.words = KELVO_RECIPE_WORDS;
  recipe.idf = KELVO_RECIPE_IDF;
  recipe.stopLists.push_back(KELVO_RECIPE_STOPWORDS);
  std::string genre = BesideProgram("recipe/genre-stop-words.txt");
  if (genre.empty()) genre = KELVO_RECIPE_GENRE;
  // The genre list is optional; an empty path is never added.
  if (!genre.empty()) recipe.stopLists.push_back(genre);
  const std::string trie = BesideProgram("Dict.pdat");
  // Dict.pdat only serves to detect the folder; the recipe stores the folder itself.
  recipe.lexicon = trie.empty() ? KELVO_INSTALLED_LEXICON_DIR
                                : std::filesystem::path(trie).parent_path().string();
  return recipe;
}

// Equal spellings match without touching the disk, even if no such file exists. Otherwise links
// are followed, and an error counts as different.
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code failed;
  return std::filesystem::equivalent(a, b, failed) && !failed;
}

}  // namespace kelvo_lexicon
