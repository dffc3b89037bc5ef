/*
 * Adds a user's words and stop words to a built lexicon and keeps the outcome in a cache folder
 * named by a hash of its inputs. DeriveLexicon reads the base files and the lists into memory,
 * hashes those bytes, and returns the cached folder when Complete finds its files there. Otherwise
 * Build merges base and lists, has LexiconWriter write the three lexicon files, and adds the
 * refusals as a fourth. The build runs in a temporary folder that is renamed into place at the
 * end, so the steps must keep their order: read, hash, lock, look up, build, rename.
 */
#include "DerivedLexicon.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "ContentHash.h"
#include "GbConverter.h"
#include "LexiconWriter.h"
#include "WordCollection.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"
#include "lexicon/LexiconFiles.h"

namespace kelvo_lexicon {

namespace {

// Changes whenever the rule of the header changes, so older cached
// folders are not taken for new ones.
constexpr char kRecipeVersion[] = "derived lexicon 1";
// Kept inside the cached folder so that a cache hit can report the same refusals as the build did.
constexpr char kRefusedFileName[] = "refused.txt";
// The trie build reads its word list in pieces of at most 3071 bytes.
constexpr size_t kLongestWord = 3071;
// A list of own words larger than this is taken for a wrong file.
constexpr std::streamoff kLargestList = 64 << 20;
constexpr std::streamoff kLargestBaseFile = 1 << 30;
constexpr int32_t kOrdinaryClass = 0;
constexpr int32_t kStopClass = 1;

// The size is found by seeking to the end and is checked against `limit` before the buffer is
// allocated, so an oversized file costs no memory. An empty file succeeds and leaves *bytes empty.
bool ReadWhole(const std::string& path, std::streamoff limit, std::string* bytes,
               std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > limit) {
    *error = path + " is not a readable file of at most " + std::to_string(limit) + " bytes";
    return false;
  }
  in.seekg(0);
  bytes->assign(static_cast<size_t>(size), '\0');
  if (size > 0 && !in.read(&(*bytes)[0], size)) {
    *error = "error reading " + path;
    return false;
  }
  return true;
}

// The lead byte sets how many continuation bytes (10xxxxxx) must follow. GB2312 bytes such as 0xD6
// 0xD0 start like a two-byte sequence, but 0xD0 & 0xC0 is 0xC0, not 0x80, so the answer is false.
// Empty and plain ASCII texts pass.
bool IsUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t more;
    if (c < 0x80) {
      more = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
    } else {
      return false;
    }
    if (s.size() - i <= more) return false;
    for (size_t k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

// A test of shape alone: digits and dots in whatever order pass, a sign or an exponent does not.
// The value is not computed; the test just tells a frequency from a second word.
bool IsNumber(const std::string& field) {
  if (field.empty()) return false;
  for (char c : field) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return true;
}

// A word a file names, as GB2312, and where.
struct NamedWord {
  std::string gb;
  std::string where;  // "WORD (FILE:LINE)"
};

// Reads one list of words (see the header), adding the words it can hold
// to *words and the others to *refused.
void ReadWordList(const std::string& path, const std::string& bytes, std::vector<NamedWord>* words,
                  std::vector<std::string>* refused) {
  // The encoding is decided once for the whole file, so a single malformed UTF-8 sequence makes
  // every line be read as GB2312.
  GbConverter converter(IsUtf8(bytes) ? "UTF-8" : "GB2312");
  std::istringstream in(bytes);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty() || fields[0][0] == '#') continue;
    // "word frequency [tag]" names the first field; any other line is one entry.
    std::string entry;
    // "word 12 n" gives its first field. "New York" has two fields but no number in the second, so
    // it stays one entry and is refused below for its blank.
    if (fields.size() >= 2 && fields.size() <= 3 && IsNumber(fields[1])) {
      entry = fields[0];
    } else {
      // Cuts from the first to the last nonblank byte and keeps the blanks between: for "  a  b "
      // b is 2, e is 5 + 1 = 6, and the entry is "a  b".
      const size_t b = line.find(fields.front());
      const size_t e = line.rfind(fields.back()) + fields.back().size();
      entry = line.substr(b, e - b);
    }
    const std::string where = entry + " (" + path + ":" + std::to_string(number) + ")";
    std::string gb;
    // A zero byte is looked for first because the words are later passed on as C strings, which
    // would end there.
    if (entry.find('\0') != std::string::npos || !converter.Convert(entry, &gb)) {
      refused->push_back(where + ": has no GB2312 form");
    } else if (fields.size() > 1 && entry.size() > fields[0].size()) {
      // In the frequency form the entry equals fields[0], so the size comparison lets it through;
      // an entry with inner blanks is longer.
      refused->push_back(where + ": holds blanks; a word is one token");
    } else if (gb.size() > kLongestWord) {
      refused->push_back(where + ": longer than " + std::to_string(kLongestWord) + " bytes");
    } else {
      words->push_back(NamedWord{gb, where});
    }
  }
}

std::string DefaultCacheDir() {
  const char* xdg = getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/kelvocluster";
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.cache/kelvocluster";
  return std::string();
}

bool ReadRefused(const std::string& path, std::vector<std::string>* refused) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) refused->push_back(line);
  }
  return !in.bad();
}

// An empty list still makes the file, which Complete demands. Closing before the state is read
// makes a failed last flush count as a failure.
bool WriteRefused(const std::string& path, const std::vector<std::string>& refused) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& r : refused) out << r << '\n';
  out.close();
  return static_cast<bool>(out);
}

// Builds the derived lexicon in `folder` (which exists). *refused gains the
// words left out.
bool Build(const std::string& folder, const std::string& wordListBytes,
           const std::string& classBytes, const std::string& userWordsFile,
           const std::string& userBytes, const std::string& stopWordsFile,
           const std::string& stopBytes, std::vector<std::string>* refused, std::string* error) {
  // The base's words and classes, read back from the bytes just hashed.
  kelvo::CWordList baseWords;
  kelvo::CUnigram baseClasses;
  std::FILE* wl = fmemopen(const_cast<char*>(wordListBytes.data()), wordListBytes.size(), "rb");
  std::FILE* cl = fmemopen(const_cast<char*>(classBytes.data()), classBytes.size(), "rb");
  const kelvo::Status wordsRead = wl != nullptr ? baseWords.Load(wl) : kelvo::Status::Error("");
  const kelvo::Status classesRead = cl != nullptr ? baseClasses.Load(cl) : kelvo::Status::Error("");
  // The counts must agree because the loop below asks for a class for each word id.
  if (!wordsRead.ok() || !classesRead.ok() || baseWords.wordCount() != baseClasses.wordCount()) {
    *error = "the base lexicon's word list and class table are damaged or do not match";
    return false;
  }
  std::vector<std::string> words;
  std::vector<int32_t> classes;
  std::unordered_map<std::string, size_t> index;
  words.reserve(static_cast<size_t>(baseWords.wordCount()));
  for (int32_t id = 0; id < baseWords.wordCount(); ++id) {
    words.emplace_back(baseWords.GetWord(id), baseWords.GetLength(id));
    classes.push_back(baseClasses.GetClass(id));
    index.emplace(words.back(), words.size() - 1);
  }
  const size_t baseCount = words.size();

  std::vector<NamedWord> own, stop;
  if (!userWordsFile.empty()) ReadWordList(userWordsFile, userBytes, &own, refused);
  if (!stopWordsFile.empty()) ReadWordList(stopWordsFile, stopBytes, &stop, refused);
  std::vector<const NamedWord*> added;  // new words, to check in the finished trie
  // The order settles conflicts: a new word in both lists is appended from `own` with class 0,
  // then found in the index on the stop pass and changed to class 1.
  for (const auto* list : {&own, &stop}) {
    const int32_t cls = list == &own ? kOrdinaryClass : kStopClass;
    for (const NamedWord& w : *list) {
      const auto found = index.find(w.gb);
      if (found != index.end()) {
        classes[found->second] = cls;
        continue;
      }
      index.emplace(w.gb, words.size());
      words.push_back(w.gb);
      classes.push_back(cls);
      // Grows in step with `words`, so added[i] has the id baseCount + i; the check after the
      // write relies on it.
      added.push_back(&w);
    }
  }

  WriteResult result;
  const kelvo::Status written = LexiconWriter(folder, false).Write(words, classes, &result);
  if (!written.ok()) {
    *error = written.error();
    return false;
  }
  // The count covers base words too, so it can be above 0 while no added word is affected. The
  // trie is loaded from disk because Write does not hand its own back.
  if (result.unreachable > 0) {
    kelvo::CPDAT trie;
    const std::string pdat = folder + "/" + kelvo::kTrieFileName;
    if (!trie.Load(pdat.c_str()).ok()) {
      *error = "cannot read back " + pdat;
      return false;
    }
    for (size_t i = 0; i < added.size(); ++i) {
      // With a baseCount of 1000, added[2] must come back as 1002. A word that does not is
      // reported here, yet it stays in the written files with its id.
      if (trie.Lookup(added[i]->gb.c_str()) != static_cast<int32_t>(baseCount + i)) {
        refused->push_back(added[i]->where +
                           ": the trie cannot reach this one-character word (its character is "
                           "the most frequent one and begins no longer word)");
      }
    }
  }
  if (!WriteRefused(folder + "/" + kRefusedFileName, *refused)) {
    *error = "cannot write " + folder + "/" + kRefusedFileName;
    return false;
  }
  return true;
}

void RemoveQuietly(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// Whether a cached folder holds all it is made of.
bool Complete(const std::string& folder) {
  for (const char* name :
       {kelvo::kTrieFileName, kelvo::kWordListFileName, kelvo::kClassFileName, kRefusedFileName}) {
    if (access((folder + "/" + name).c_str(), R_OK) != 0) return false;
  }
  return true;
}

// Derivations in one process take turns (the trie builder's output is also
// silenced through a process-wide sink).
std::mutex& BuildTurn() {
  static std::mutex turn;
  return turn;
}

}  // namespace

// The inputs are read and hashed before the mutex is taken, so threads wait for one another just
// for the lookup, the build and the rename.
bool DeriveLexicon(const std::string& baseLexiconDir, const std::string& userWordsFile,
                   const std::string& stopWordsFile, const std::string& cacheDir,
                   std::string* derivedDir, std::vector<std::string>* refusedWithReasons,
                   std::string* error) {
  derivedDir->clear();
  refusedWithReasons->clear();
  error->clear();
  const std::string pdat = baseLexiconDir + "/" + kelvo::kTrieFileName;
  // Build does not read this trie, as it makes a new one from the word list, but the base folder
  // itself is what the caller gets when no lists are given.
  if (access(pdat.c_str(), R_OK) != 0) {
    *error = "no lexicon in " + baseLexiconDir + " (cannot read " + pdat + ")";
    return false;
  }
  if (userWordsFile.empty() && stopWordsFile.empty()) {
    *derivedDir = baseLexiconDir;
    return true;
  }

  std::string wordListBytes, classBytes, userBytes, stopBytes;
  // Build gets these same bytes, so a file that changes on disk after this point cannot end up
  // under the wrong hash.
  if (!ReadWhole(baseLexiconDir + "/" + kelvo::kWordListFileName, kLargestBaseFile, &wordListBytes,
                 error) ||
      !ReadWhole(baseLexiconDir + "/" + kelvo::kClassFileName, kLargestBaseFile, &classBytes,
                 error) ||
      (!userWordsFile.empty() && !ReadWhole(userWordsFile, kLargestList, &userBytes, error)) ||
      (!stopWordsFile.empty() && !ReadWhole(stopWordsFile, kLargestList, &stopBytes, error))) {
    return false;
  }
  // The file names are part of the key because the refusals name them.
  ContentHash hash;
  for (const std::string* part : std::initializer_list<const std::string*>{
           &wordListBytes, &classBytes, &userWordsFile, &userBytes, &stopWordsFile, &stopBytes}) {
    hash.Add(*part);
  }
  hash.Add(kRecipeVersion);

  const std::string cache = cacheDir.empty() ? DefaultCacheDir() : cacheDir;
  if (cache.empty()) {
    *error = "no cache folder: neither XDG_CACHE_HOME nor HOME is set";
    return false;
  }
  std::error_code made;
  std::filesystem::create_directories(cache, made);
  if (made) {
    *error = "cannot make the cache folder " + cache + ": " + made.message();
    return false;
  }
  const std::string final = cache + "/lexicon-" + hash.Hex();
  // One derivation at a time in a process, so threads asking for the same
  // lexicon build it once; processes meet at the rename below.
  const std::lock_guard<std::mutex> turn(BuildTurn());
  // Looked up under the lock, so a thread that waited finds the folder the other one has just
  // finished.
  if (Complete(final)) {
    if (!ReadRefused(final + "/" + kRefusedFileName, refusedWithReasons)) {
      *error = "cannot read " + final + "/" + kRefusedFileName;
      return false;
    }
    *derivedDir = final;
    return true;
  }

  // Made inside the cache folder so that the rename stays within one directory and is a single
  // step. mkdtemp overwrites the X's in the string.
  std::string temporary = cache + "/.building-XXXXXX";
  if (mkdtemp(&temporary[0]) == nullptr) {
    *error = "cannot make a folder in " + cache + ": " + std::strerror(errno);
    return false;
  }
  if (!Build(temporary, wordListBytes, classBytes, userWordsFile, userBytes, stopWordsFile,
             stopBytes, refusedWithReasons, error)) {
    RemoveQuietly(temporary);
    refusedWithReasons->clear();
    return false;
  }
  // mkdtemp makes the folder with mode 0700, which would lock other users out of a shared cache.
  chmod(temporary.c_str(), 0755);
  // A folder of that name with a file missing (removed by hand) is replaced.
  if (!Complete(final)) RemoveQuietly(final);
  // rename fails when the target is a folder with files in it, so a folder finished by another
  // process is not overwritten.
  if (rename(temporary.c_str(), final.c_str()) != 0) {
    // Another process finished the same lexicon first: its folder is as good.
    RemoveQuietly(temporary);
    if (!Complete(final)) {
      *error = "cannot place " + final + ": " + std::strerror(errno);
      refusedWithReasons->clear();
      return false;
    }
  }
  *derivedDir = final;
  return true;
}

}  // namespace kelvo_lexicon
