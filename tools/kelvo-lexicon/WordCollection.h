// WordCollection: the distinct words of all sources, in the order they were
// first met, each with what the sources say about it, and the counts of
// what was read and left out.
#ifndef KELVO_TOOLS_LEXICON_WORDCOLLECTION_H_
#define KELVO_TOOLS_LEXICON_WORDCOLLECTION_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "GbConverter.h"
#include "base/Status.h"

namespace kelvo_lexicon {

// The fields of a line split at blanks (space, tab, CR, LF, VT, FF).
std::vector<std::string> Fields(const std::string& line);

// The user lists that set a word class, strongest first.
enum class ListKind { kStop, kBoost, kWeakEnd, kNotAlone };
constexpr int kListKinds = 4;

// One distinct word.
struct WordEntry {
  std::string text;              // GB2312 bytes
  std::string partOfSpeech;      // from the first dictionary source that tags it
  bool inList[kListKinds] = {};  // named by a list of that kind
  bool ownWord = false;          // named by a dictionary source after the first: the user's own
};

// Counts for the summary.
struct ReadCounts {
  int64_t entries = 0;      // entries read from all sources
  int64_t notGb2312 = 0;    // left out: no GB2312 form (or invalid bytes)
  int64_t notOneToken = 0;  // left out: holds blanks, or is too long to list
  int64_t duplicates = 0;   // entries of a word already collected
};

class WordCollection {
 public:
  explicit WordCollection(GbConverter& converter) : converter_(converter) {}

  // Reads a dictionary source: lines "word [frequency [part-of-speech]]";
  // blank lines and lines starting with '#' (comments) are skipped. With
  // `own` the words are the user's own (see ClassPolicy). Not ok, with the
  // reason, when the file cannot be read.
  kelvo::Status ReadDictionary(const std::string& path, bool own);
  // Reads a word list of one kind: one entry per line, the whole line
  // without surrounding blanks; a line that starts with '#' and goes on is
  // a comment ("#" alone is the word "#"). Not ok, with the reason, when the
  // file cannot be read.
  kelvo::Status ReadList(const std::string& path, ListKind kind);

  const std::vector<WordEntry>& words() const { return words_; }
  const ReadCounts& counts() const { return counts_; }
  // Every entry left out, in the order read: its file, and the entry as
  // "ENTRY (FILE:LINE): reason".
  const std::vector<std::pair<std::string, std::string>>& dropped() const { return dropped_; }

 private:
  // Converts and adds one entry, read at `path`:`line`; returns the word's
  // index, or -1 when left out.
  int64_t Add(const std::string& entry, const std::string& path, int64_t line);

  GbConverter& converter_;
  std::vector<WordEntry> words_;
  std::unordered_map<std::string, size_t> index_;
  ReadCounts counts_;
  std::vector<std::pair<std::string, std::string>> dropped_;
};

}  // namespace kelvo_lexicon

#endif  // KELVO_TOOLS_LEXICON_WORDCOLLECTION_H_
