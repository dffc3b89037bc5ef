// DeriveLexicon: a lexicon made from a built one (normally the default
// lexicon) with a user's own words and stop words added, for one run of a
// program that clusters. It is the one place that says how such a lexicon
// is made:
//
//   - every word of the base lexicon keeps its id and its class;
//   - each own word becomes a word of class 0 (ordinary: it can name a
//     cluster), also when the base already holds it with another class;
//   - each stop word becomes a word of class 1 (never indexed), also when it
//     is an own word too (the stop list wins);
//   - words the base lacks are appended after the base's words in the order
//     the files name them (own words first), so the base's ids stay.
//
// Both files are lists of one entry per line: "word", or "word frequency
// part-of-speech" as in a dictionary source (only the first field is used);
// blank lines and lines starting with '#' are skipped. A file that is valid
// UTF-8 is read as UTF-8, any other as GB2312.
//
// A word the lexicon cannot hold is not added and is named, with the reason,
// in *refusedWithReasons as "WORD (FILE:LINE): reason" (the word as the
// file writes it): it has no GB2312 form, holds blanks, is too long, or is a
// one-character word the trie cannot reach.
//
// The result is cached: the derived lexicon lives in a folder of `cacheDir`
// named by a hash of the base lexicon's word list and class table and of
// the two files' bytes, so the same inputs are derived once and later calls
// only hash them. A folder appears whole or not at all (it is built under a
// temporary name and renamed), so programs deriving the same lexicon at once
// do not see each other's half-written files. Cached folders are never
// removed by this code; deleting the cache folder is always safe.
#ifndef KELVO_TOOLS_LEXICON_DERIVEDLEXICON_H_
#define KELVO_TOOLS_LEXICON_DERIVEDLEXICON_H_

#include <string>
#include <vector>

namespace kelvo_lexicon {

// Derives the lexicon of `baseLexiconDir` (a folder with "Dict.pdat",
// "Dict.wordlist" and "stop.ung") with the words of `userWordsFile` and
// `stopWordsFile` added, each file optional (empty string: not given).
//
// `cacheDir`: the cache folder, made when missing; when empty,
// $XDG_CACHE_HOME/kelvocluster, else $HOME/.cache/kelvocluster.
//
// On success returns true and sets *derivedDir to the folder to load (the
// base folder itself when neither file is given) and *refusedWithReasons to
// the words left out (empty when none; the same list on a cache hit). On
// failure (the base lexicon is missing or damaged, a file cannot be read,
// the cache cannot be written, the trie cannot be built) returns false with
// the reason in *error, and *derivedDir is left empty. Safe to call from
// several threads and processes at once.
bool DeriveLexicon(const std::string& baseLexiconDir, const std::string& userWordsFile,
                   const std::string& stopWordsFile, const std::string& cacheDir,
                   std::string* derivedDir, std::vector<std::string>* refusedWithReasons,
                   std::string* error);

}  // namespace kelvo_lexicon

#endif  // KELVO_TOOLS_LEXICON_DERIVEDLEXICON_H_
