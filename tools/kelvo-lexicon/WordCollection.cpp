/*
 * Collects words from dictionaries and plain lists into one vector without duplicates, in the
 * order they first appear. ReadDictionary takes the first field of a line, ReadList the whole
 * trimmed line; both hand it to Add, which converts it to GB2312, checks it and returns its
 * position or -1. The readers then set marks on the entry at that position, so a word met in
 * several files gathers its marks in one place. Refused entries go to dropped_ with a reason, and
 * counts_ keeps the tallies.
 */
#include "WordCollection.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kelvo_lexicon {

namespace {

// The trie build reads its word list in pieces of at most 3071 bytes.
constexpr size_t kLongestWord = 3071;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Trim(const std::string& line) {
  size_t b = 0, e = line.size();
  while (b < e && IsBlank(line[b])) ++b;
  while (e > b && IsBlank(line[e - 1])) --e;
  return line.substr(b, e - b);
}

kelvo::Status OpenOrExplain(std::ifstream& in, const std::string& path) {
  in.open(path, std::ios::binary);
  if (in) return kelvo::Status();
  return kelvo::Status::Error("cannot read " + path + ": " + std::strerror(errno));
}

}  // namespace

// A returned field is never empty, which lets callers read fields[0][0] once they know the vector
// has an element.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

int64_t WordCollection::Add(const std::string& entry, const std::string& path, int64_t line) {
  ++counts_.entries;
  std::string gb;
  const auto drop = [&](const char* reason) {
    // A long entry is shown by its start, cut at a character's start.
    size_t shown = entry.size();
    if (shown > 60) {
      // entry[shown] is the first byte left out. For "a" and twenty three-byte characters (61
      // bytes), bytes 60 and 59 are continuation bytes and 58 starts a character, so the cut falls
      // at 58.
      shown = 60;
      while (shown > 0 && (static_cast<unsigned char>(entry[shown]) & 0xC0) == 0x80) --shown;
    }
    dropped_.emplace_back(path, entry.substr(0, shown) + (shown < entry.size() ? "..." : "") +
                                    " (" + path + ":" + std::to_string(line) + "): " + reason);
    return -1;
  };
  if (!converter_.Convert(entry, &gb)) {
    ++counts_.notGb2312;
    return drop("has no GB2312 form");
  }
  // A single field equal to the whole text means no blanks inside or at either end.
  if (gb.empty() || gb.size() > kLongestWord || gb.find('\0') != std::string::npos ||
      Fields(gb).size() != 1 || Fields(gb)[0] != gb) {
    ++counts_.notOneToken;
    return drop(gb.size() > kLongestWord ? "too long" : "not one token");
  }
  const auto found = index_.find(gb);
  if (found != index_.end()) {
    // A repeat is not a refusal: its position is returned so that the caller can still mark the
    // word.
    ++counts_.duplicates;
    return static_cast<int64_t>(found->second);
  }
  index_.emplace(gb, words_.size());
  words_.push_back(WordEntry{});
  words_.back().text = gb;
  return static_cast<int64_t>(words_.size() - 1);
}

kelvo::Status WordCollection::ReadDictionary(const std::string& path, bool own) {
  std::ifstream in;
  if (kelvo::Status opened = OpenOrExplain(in, path); !opened.ok()) return opened;
  std::string line;
  for (int64_t number = 1; std::getline(in, line); ++number) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty() || fields[0][0] == '#') continue;
    const int64_t at = Add(fields[0], path, number);
    if (at < 0) continue;
    // The first tag found for a word stays; later lines and files do not replace it.
    if (fields.size() >= 3 && words_[at].partOfSpeech.empty()) words_[at].partOfSpeech = fields[2];
    if (own) words_[at].ownWord = true;
  }
  if (in.bad()) {
    return kelvo::Status::Error("error reading " + path);
  }
  return kelvo::Status();
}

kelvo::Status WordCollection::ReadList(const std::string& path, ListKind kind) {
  std::ifstream in;
  if (kelvo::Status opened = OpenOrExplain(in, path); !opened.ok()) return opened;
  std::string line;
  for (int64_t number = 1; std::getline(in, line); ++number) {
    const std::string entry = Trim(line);
    // A line holding just "#" is an entry here, whereas ReadDictionary skips it.
    if (entry.empty() || (entry[0] == '#' && entry.size() > 1)) continue;
    const int64_t at = Add(entry, path, number);
    if (at >= 0) words_[at].inList[static_cast<int>(kind)] = true;
  }
  if (in.bad()) {
    return kelvo::Status::Error("error reading " + path);
  }
  return kelvo::Status();
}

}  // namespace kelvo_lexicon
