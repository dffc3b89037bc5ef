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
#ifndef KELVO_RECIPE_GENRE_FROM_BIN
#define KELVO_RECIPE_GENRE_FROM_BIN "../share/kelvocluster/recipe/genre-stop-words.txt"
#endif

namespace kelvo_lexicon {

namespace {

std::string GenreListBesideProgram() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  const std::filesystem::path program(std::string(exe, static_cast<size_t>(n)));
  const std::filesystem::path list =
      (program.parent_path() / KELVO_RECIPE_GENRE_FROM_BIN).lexically_normal();
  return access(list.c_str(), R_OK) == 0 ? list.string() : std::string();
}

}  // namespace

LexiconSources DefaultRecipe() {
  LexiconSources recipe;
  recipe.words = KELVO_RECIPE_WORDS;
  recipe.idf = KELVO_RECIPE_IDF;
  recipe.stopLists.push_back(KELVO_RECIPE_STOPWORDS);
  std::string genre = GenreListBesideProgram();
  if (genre.empty()) genre = KELVO_RECIPE_GENRE;
  if (!genre.empty()) recipe.stopLists.push_back(genre);
  return recipe;
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code failed;
  return std::filesystem::equivalent(a, b, failed) && !failed;
}

}  // namespace kelvo_lexicon
