// kelvo-lexicon: builds the lexicon files "Dict.pdat", "Dict.wordlist" and
// "stop.ung" from word-list sources and class lists.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "ClassPolicy.h"
#include "DefaultRecipe.h"
#include "DerivedLexicon.h"
#include "GbConverter.h"
#include "IdfTable.h"
#include "LexiconWriter.h"
#include "WordCollection.h"

namespace {

#ifndef KELVO_TOOL_VERSION
// The fallback holds when the build defines no version. It must stay a string, since --version
// appends it to the tool's name.
#define KELVO_TOOL_VERSION "unknown"
#endif

using kelvo_lexicon::ListKind;

// Exit statuses.
constexpr int kExitBuilt = 0;   // the three files were written
constexpr int kExitFailed = 1;  // a source could not be read, or nothing could be built
constexpr int kExitUsage = 2;   // bad command line

// Returns the exit status along with printing, so a caller can end with "return Fail(...)". The
// message goes to standard error, which keeps standard output for results.
int Fail(const std::string& message) {
  std::fprintf(stderr, "kelvo-lexicon: %s\n", message.c_str());
  return kExitFailed;
}

// For option combinations found wrong after parsing; errors in a single option are already
// reported by the parser.
int Usage(const std::string& message) {
  std::fprintf(stderr, "kelvo-lexicon: %s (see kelvo-lexicon --help)\n", message.c_str());
  return kExitUsage;
}

// Names each word left out on standard error: the first 20 of each file,
// then how many more that file lost.
void NameLeftOut(const std::vector<std::pair<std::string, std::string>>& leftOut) {
  constexpr size_t kShownPerFile = 20;
  std::map<std::string, size_t> perFile;
  for (const auto& [file, entry] : leftOut) {
    // The count is raised before the test, so the 20th entry of a file is still printed and the
    // 21st is only counted. A file that lost 23 entries gets 20 lines and then "and 3 more".
    if (++perFile[file] <= kShownPerFile) {
      std::fprintf(stderr, "kelvo-lexicon: left out %s\n", entry.c_str());
    }
  }
  for (const auto& [file, count] : perFile) {
    if (count > kShownPerFile) {
      std::fprintf(stderr, "kelvo-lexicon: ... and %zu more words of %s left out\n",
                   count - kShownPerFile, file.c_str());
    }
  }
}

// --base: the derived lexicon, in the cache or copied to `output`.
int Derive(const std::string& base, const std::string& userWords, const std::string& stopWords,
           const std::string& cache, const std::string& output, bool toOutput) {
  std::string derived, error;
  std::vector<std::string> refused;
  if (!kelvo_lexicon::DeriveLexicon(base, userWords, stopWords, cache, &derived, &refused,
                                    &error)) {
    return Fail(error);
  }
  // Refused words come without a file, so they all go under the empty name and share one limit of
  // 20 printed lines.
  std::vector<std::pair<std::string, std::string>> named;
  for (const std::string& r : refused) named.emplace_back("", r);
  NameLeftOut(named);
  // Without --output the folder's path is all that goes to standard output. Refused words were
  // named on standard error, so a script can take the output as the path.
  if (!toOutput) {
    std::printf("%s\n", derived.c_str());
    return kExitBuilt;
  }
  // One error code serves the folder and all three copies. The overloads that take it report a
  // filesystem failure through it instead of throwing.
  std::error_code failed;
  std::filesystem::create_directories(output, failed);
  for (const char* name : {"Dict.pdat", "Dict.wordlist", "stop.ung"}) {
    // Stops at the first failure. A later copy that succeeded would clear the code and hide the
    // error. Files copied before the failure stay in the output folder.
    if (failed) break;
    // Without overwrite_existing, a file left by an earlier run would make the copy fail.
    std::filesystem::copy_file(derived + "/" + name, output + "/" + name,
                               std::filesystem::copy_options::overwrite_existing, failed);
  }
  if (failed) return Fail("cannot write the lexicon to " + output + ": " + failed.message());
  std::printf(
      "kelvo-lexicon: wrote Dict.pdat, Dict.wordlist, stop.ung in %s (%s with %zu words "
      "left out)\n",
      output.c_str(), base.c_str(), refused.size());
  return kExitBuilt;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Builds the KelvoCluster lexicon: the dictionary trie \"Dict.pdat\", the word texts\n"
      "\"Dict.wordlist\" and the word classes \"stop.ung\", all from one word numbering.\n"
      "Word classes: 1 stop word, 2 never a one-word feature, 3 a feature ending with it\n"
      "weighs 0, 4 a feature holding it weighs 30 times more, 0 ordinary.",
      "kelvo-lexicon"};
  std::vector<std::string> dictionaries, stopLists, notAloneLists, weakEndLists, boostLists;
  // The default means that an empty string cannot stand for "not given"; the --base branch asks
  // the parser for the option's count instead.
  std::string output = ".";
  std::string idfPath;
  std::string encoding = "UTF-8";
  bool noPartOfSpeech = false;
  bool verbose = false;
  app.set_version_flag("--version", std::string("kelvo-lexicon ") + KELVO_TOOL_VERSION);
  app.add_option("-w,--words", dictionaries,
                 "Dictionary source, lines \"word [frequency [part-of-speech]]\" (repeatable). "
                 "The first is the base dictionary; the words of every further one are the "
                 "user's own and always kept, whatever --idf says")
      ->check(CLI::ExistingFile);
  app.add_option("-s,--stop", stopLists, "List of stop words, class 1 (repeatable)")
      ->check(CLI::ExistingFile);
  app.add_option("--not-alone", notAloneLists,
                 "List of words that are never a one-word feature, class 2 (repeatable)")
      ->check(CLI::ExistingFile);
  app.add_option("--weak-end", weakEndLists,
                 "List of words that make a feature ending with them weigh 0, class 3 "
                 "(repeatable)")
      ->check(CLI::ExistingFile);
  app.add_option("-b,--boost", boostLists,
                 "List of words that make a feature holding them weigh 30 times more, class 4 "
                 "(repeatable)")
      ->check(CLI::ExistingFile);
  using Policy = kelvo_lexicon::ClassPolicy;
  // The help text takes its thresholds from ClassPolicy, so it follows a change of those
  // constants. snprintf cuts what does not fit, so a longer text needs a larger buffer.
  char idfHelp[400];
  std::snprintf(idfHelp, sizeof idfHelp,
                "Table of lines \"word idf\" (inverse document frequency, in the encoding of the "
                "sources): dictionary words of two or more Chinese characters with an idf of at "
                "least %g are left out, unless tagged as a function, count or localizer word; "
                "an idf below %g gives class 1, a kept Chinese word of %d or more characters "
                "class 3",
                Policy::kRareIdf, Policy::kGeneralIdf, Policy::kLongWord);
  app.add_option("--idf", idfPath, idfHelp)->check(CLI::ExistingFile);
  app.add_option("-o,--output", output,
                 "Directory for the three files, made when missing (default: .)");
  app.add_option("-e,--encoding", encoding,
                 "Encoding of every source and list, as iconv names it (default: UTF-8; "
                 "GB2312 sources are taken as they are)");
  app.add_flag("--no-part-of-speech", noPartOfSpeech,
               "Do not derive classes from the dictionaries' part-of-speech tags");
  app.add_flag("-v,--verbose", verbose, "Show the trie builder's progress lines");
  bool defaultRecipe = false;
  app.add_flag("--default-recipe", defaultRecipe,
               "Build from the default lexicon's sources (below); every --words file is then "
               "the user's own words, every --stop list an addition, and --idf replaces the "
               "table");
  std::string base, userWords, stopWords, cache;
  app.add_option("--base", base,
                 "Instead of building from sources, derive from the built lexicon in this folder "
                 "(normally the default one) with --user-words and --stop-words added; without "
                 "--output the result stays in the cache and its folder is printed")
      ->check(CLI::ExistingDirectory);
  app.add_option("--user-words", userWords,
                 "With --base: own words to add as ordinary words, one per line")
      ->check(CLI::ExistingFile);
  app.add_option("--stop-words", stopWords,
                 "With --base: stop words to add (class 1), one per line")
      ->check(CLI::ExistingFile);
  app.add_option("--cache", cache,
                 "With --base: the cache folder of derived lexicons (default: "
                 "$XDG_CACHE_HOME/kelvocluster, else ~/.cache/kelvocluster)");
  // Fetched before parsing because the help footer quotes it. The same recipe later fills in the
  // sources for --default-recipe and is what the closing warnings compare against.
  const kelvo_lexicon::LexiconSources recipe = kelvo_lexicon::DefaultRecipe();
  std::string recipeLine = "Default recipe: --words " + recipe.words;
  for (const std::string& list : recipe.stopLists) recipeLine += " --stop " + list;
  recipeLine += " --idf " + recipe.idf;
  char footer[2400];
  // The recipe's paths are part of this text, so the buffer needs room for them too. What does not
  // fit is cut from the end, where the exit statuses stand.
  std::snprintf(
      footer, sizeof footer,
      "Lists hold one entry per line; a line starting with '#' and going on is a comment\n"
      "('#' alone is the word '#'). In a dictionary source every line starting with '#'\n"
      "is a comment.\n"
      "A word is in the dictionary when any source or list names it, unless --idf marks\n"
      "it rare (lists, punctuation, words with one-byte characters and words tagged\n"
      "d r p c u* y e o f m q t stay).\n"
      "Class precedence: --stop, --boost, --weak-end, --not-alone, then punctuation (1),\n"
      "then the tags d r p c u* y e o (1) and f (3), then with --idf: idf below %g (1),\n"
      "Chinese words of %d or more characters (3), then the tags m q t (2). A word that\n"
      "the idf table lacks takes the table's median. The user's own words (--words after\n"
      "the first) are kept, and the idf rules give them no class.\n"
      "%s\n"
      "Exit status: 0 built, 1 a source cannot be read or nothing can be built, 2 usage\n"
      "error.",
      Policy::kGeneralIdf, Policy::kLongWord, recipeLine.c_str());
  app.footer(footer);
  try {
    // The parser also throws for --help and --version. For those app.exit prints the text and
    // returns 0, which gives kExitBuilt; its other codes are all turned into the one usage status.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kExitBuilt : kExitUsage;
  }
  // Deriving from a built lexicon is a separate path that returns before a source is read. Source
  // options are refused here rather than silently ignored, and at least one of the two word files
  // must be given.
  if (!base.empty()) {
    if (!dictionaries.empty() || !idfPath.empty() || !stopLists.empty() || !notAloneLists.empty() ||
        !weakEndLists.empty() || !boostLists.empty() || defaultRecipe) {
      return Usage("--base derives from a built lexicon; the source options do not apply");
    }
    if (userWords.empty() && stopWords.empty()) {
      return Usage("--base needs --user-words or --stop-words");
    }
    return Derive(base, userWords, stopWords, cache, output, app.count("--output") > 0);
  }
  // The reverse check: with no --base these options would have no effect on the build below.
  if (!userWords.empty() || !stopWords.empty() || !cache.empty()) {
    return Usage("--user-words, --stop-words and --cache go with --base");
  }
  if (defaultRecipe) {
    // The recipe's dictionary must go to the front, because position decides whose words they are.
    // With "--default-recipe -w mine.txt" the list becomes the recipe's file, then mine.txt, so
    // index 0 is the base and index 1 is read as the user's own.
    dictionaries.insert(dictionaries.begin(), recipe.words);
    stopLists.insert(stopLists.begin(), recipe.stopLists.begin(), recipe.stopLists.end());
    // A table given with --idf replaces the recipe's. The stop lists above are joined instead.
    if (idfPath.empty()) idfPath = recipe.idf;
    std::vector<std::string> sources = recipe.stopLists;
    sources.push_back(recipe.words);
    sources.push_back(idfPath);
    // The recipe's paths did not pass through the parser's ExistingFile check, so they are tested
    // here before the reading starts, and the message can name the packages to install.
    for (const std::string& source : sources) {
      if (access(source.c_str(), R_OK) != 0) {
        return Fail("the default recipe's source " + source +
                    " cannot be read; install the packages python3-jieba and friso-dict");
      }
    }
  }
  // Tested after the recipe has been put in, since --default-recipe alone already supplies a
  // dictionary.
  if (dictionaries.empty()) {
    return Usage(
        "--words is required (or --default-recipe, or --base to derive from a built "
        "lexicon)");
  }

  const auto start = std::chrono::steady_clock::now();
  // The collection keeps a reference to this converter, so it must be declared first and outlive
  // it. The idf table is read with the same converter, which brings its words to the same GB2312
  // form.
  kelvo_lexicon::GbConverter converter(encoding);
  if (!converter.ok()) return Fail("cannot convert from encoding " + encoding + " to GB2312");

  kelvo_lexicon::WordCollection collection(converter);
  for (size_t i = 0; i < dictionaries.size(); ++i) {
    // The index sets `own`: false for the first dictionary, true for each one after it.
    const kelvo::Status read = collection.ReadDictionary(dictionaries[i], i > 0);
    if (!read.ok()) return Fail(read.error());
  }
  // Pairs each option's files with the class they set. The lists are read after the dictionaries,
  // so a word that only a list names comes later in the collection's order, and so in the
  // numbering.
  const struct {
    const std::vector<std::string>* paths;
    ListKind kind;
  } lists[] = {{&stopLists, ListKind::kStop},
               {&boostLists, ListKind::kBoost},
               {&weakEndLists, ListKind::kWeakEnd},
               {&notAloneLists, ListKind::kNotAlone}};
  for (const auto& l : lists) {
    for (const std::string& path : *l.paths) {
      const kelvo::Status read = collection.ReadList(path, l.kind);
      if (!read.ok()) return Fail(read.error());
    }
  }
  kelvo_lexicon::IdfTable idf;
  if (!idfPath.empty()) {
    const kelvo::Status read = idf.Read(idfPath, converter);
    if (!read.ok()) return Fail(read.error());
  }
  // Nothing has been written up to here, so a source that fails to read or holds no word leaves
  // the output folder untouched.
  if (collection.words().empty()) return Fail("the sources hold no usable word");
  // The largest count accepted is 134217727. It is tested before the policy thins the words out,
  // so words that would be left out as rare count too.
  if (collection.words().size() > 0x7FFFFFF) return Fail("too many words");

  std::error_code made;
  // An existing folder is no error, though the call then returns false. That is why the error code
  // is tested and not the return value.
  std::filesystem::create_directories(output, made);
  if (made) return Fail("cannot make the folder " + output + ": " + made.message());

  // A null table tells the policy that there are no idf rules. The path decides this, as the `idf`
  // object exists either way.
  const kelvo_lexicon::ClassPolicy policy(!noPartOfSpeech, idfPath.empty() ? nullptr : &idf);
  std::vector<std::string> words;
  std::vector<int32_t> classes;
  // Indexed directly by the class, so ClassOf must return 0 to 4. A new class needs a larger array
  // and its own summary line.
  int64_t perClass[5] = {0, 0, 0, 0, 0};
  int64_t leftOutRare = 0;
  // `words` and `classes` run in parallel: the class at an index belongs to the word at that
  // index. A word the policy rejects is put in neither, so the two stay aligned, and the kept
  // words keep the order in which they were first met.
  for (const kelvo_lexicon::WordEntry& w : collection.words()) {
    if (!policy.Keeps(w)) {
      ++leftOutRare;
      continue;
    }
    words.push_back(w.text);
    classes.push_back(policy.ClassOf(w));
    ++perClass[classes.back()];
  }
  // The earlier test saw the words before the policy did; the policy may have rejected every one
  // of them.
  if (words.empty()) return Fail("the sources hold no usable word");
  // Names the entries dropped while reading. Words the policy rejected are not among them; they
  // appear only as a count in the summary.
  NameLeftOut(collection.dropped());

  kelvo_lexicon::WriteResult result;
  const kelvo::Status written =
      kelvo_lexicon::LexiconWriter(output, verbose).Write(words, classes, &result);
  if (!written.ok()) return Fail(written.error());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const kelvo_lexicon::ReadCounts& c = collection.counts();
  std::printf("kelvo-lexicon: wrote Dict.pdat, Dict.wordlist, stop.ung in %s\n", output.c_str());
  // The casts make the int64_t counts match %lld on platforms where int64_t is a plain long.
  std::printf("  entries read:            %lld\n", static_cast<long long>(c.entries));
  std::printf("  words kept:              %zu\n", words.size());
  std::printf("  dropped, not GB2312:     %lld\n", static_cast<long long>(c.notGb2312));
  std::printf("  dropped, not one token:  %lld\n", static_cast<long long>(c.notOneToken));
  std::printf("  repeated entries:        %lld\n", static_cast<long long>(c.duplicates));
  if (!idfPath.empty()) {
    std::printf("  idf entries read:        %lld (median %.2f, %lld lines skipped)\n",
                static_cast<long long>(idf.size()), idf.median(),
                static_cast<long long>(idf.skipped()));
    std::printf("  left out, rare by idf:   %lld\n", static_cast<long long>(leftOutRare));
  }
  std::printf("  class 0 (ordinary):      %lld\n", static_cast<long long>(perClass[0]));
  std::printf("  class 1 (stop):          %lld\n", static_cast<long long>(perClass[1]));
  std::printf("  class 2 (not alone):     %lld\n", static_cast<long long>(perClass[2]));
  std::printf("  class 3 (weak end):      %lld\n", static_cast<long long>(perClass[3]));
  std::printf("  class 4 (boost):         %lld\n", static_cast<long long>(perClass[4]));
  std::printf("  trie maxIndex:           %d\n", result.maxIndex);
  if (result.unreachable > 0) {
    std::printf("  unreachable in the trie: %lld\n", static_cast<long long>(result.unreachable));
  }
  std::printf("  seconds:                 %.2f\n", seconds);
  // What the default lexicon's recipe (data/README.md) has and this build lacks.
  bool lacking = false;
  // From here on there are only warnings on standard error. The files are already written, and the
  // exit status stays 0. With --default-recipe neither warning appears, since the table and all
  // the recipe's stop lists were filled in above.
  if (idfPath.empty()) {
    lacking = true;
    std::fprintf(stderr,
                 "kelvo-lexicon: warning: built without --idf (the default recipe's is %s): the "
                 "base dictionary was not thinned out, so all %zu words were kept (the default "
                 "lexicon keeps about 60000 of jieba's) and rare compounds stay single words "
                 "that cannot name a cluster\n",
                 recipe.idf.c_str(), words.size());
  }
  for (const std::string& list : recipe.stopLists) {
    bool given = false;
    // Paths are compared with SameFile and not as strings, against every stop list of this build.
    for (const std::string& s : stopLists) given = given || kelvo_lexicon::SameFile(s, list);
    if (!given) {
      lacking = true;
      std::fprintf(stderr,
                   "kelvo-lexicon: warning: built without the default recipe's stop list %s, "
                   "so its words (function words, or news genre words such as the ones for "
                   "photo sets and microblogs) can name clusters\n",
                   list.c_str());
    }
  }
  // The advice is printed once, however many sources were lacking.
  if (lacking) {
    std::fprintf(stderr,
                 "kelvo-lexicon: --default-recipe builds from all of the default lexicon's "
                 "sources with every --words file as your own words; or derive from the built "
                 "default lexicon: kelvo-lexicon --base %s --user-words FILE [--stop-words "
                 "FILE] -o DIR\n",
                 recipe.lexicon.c_str());
  }
  return kExitBuilt;
}
