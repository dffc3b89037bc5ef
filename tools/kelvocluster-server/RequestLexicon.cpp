/*
 * Swaps the lexicon under a running library session for the length of one request, then swaps it
 * back. Use writes the word files, derives a lexicon from them and calls Restart, which stops the
 * session, moves the links and starts it again. Restore takes the same path with the base folder
 * and then deletes the files. inUse_ records that a swap was begun and must be undone, broken_
 * that the way back failed.
 */
#include "RequestLexicon.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "DerivedLexicon.h"
#include "LexiconLocation.h"

namespace kelvocluster_server {

namespace {

constexpr char kUserWordsName[] = "user-words.txt";
constexpr char kStopWordsName[] = "stop-words.txt";
constexpr char kCacheName[] = "lexicons";

// One word a line, so line N of the file holds words[N-1]; InRequestTerms relies on this to turn a
// line number into an index.
bool WriteWords(const std::string& path, const std::vector<std::string>& words,
                std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& word : words) out << word << '\n';
  out.close();
  // Checked after close, because buffered output may fail only when it is flushed, for instance on
  // a full disk.
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// "WORD (PATH:LINE): reason" as "WORD (options.FIELD[LINE-1]): reason", so
// that the client is told its own terms, not the worker's files.
std::string InRequestTerms(const std::string& leftOut, const std::string& userPath,
                           const std::string& stopPath) {
  for (const auto& [path, field] : {std::make_pair(userPath, std::string("userWords")),
                                    std::make_pair(stopPath, std::string("stopWords"))}) {
    const std::string from = " (" + path + ":";
    // For "foo (/w/user-words.txt:3): too long" the number read is 3 and the result "foo
    // (options.userWords[2]): too long". The search runs from the end, so similar text inside the
    // word itself is passed over.
    const size_t at = leftOut.rfind(from);
    if (at == std::string::npos) continue;
    const size_t number = at + from.size();
    const size_t close = leftOut.find(')', number);
    if (close == std::string::npos) continue;
    const long line = std::strtol(leftOut.c_str() + number, nullptr, 10);
    return leftOut.substr(0, at) + " (options." + field + "[" + std::to_string(line - 1) + "]" +
           leftOut.substr(close);
  }
  return leftOut;
}

}  // namespace

bool RequestLexicon::PointLinksAt(const std::string& lexiconDir, std::string* error) const {
  for (const char* name : kelvocluster::kLexiconFileNames) {
    // The link stores its target as given, so a relative `lexiconDir` would be looked up from the
    // link's own folder.
    const std::string link = workdir_ + "/" + name;
    const std::string fresh = link + ".new";
    // A ".new" link left by an interrupted run would make symlink fail with EEXIST.
    unlink(fresh.c_str());
    // A link made aside and renamed over the old one: the folder never
    // lacks a lexicon file.
    if (symlink((lexiconDir + "/" + name).c_str(), fresh.c_str()) != 0 ||
        rename(fresh.c_str(), link.c_str()) != 0) {
      *error = "cannot link the lexicon file " + link + ": " + strerror(errno);
      unlink(fresh.c_str());
      return false;
    }
  }
  return true;
}

// The links move only while the session is stopped, so it never starts on a mix of two lexicons. A
// failure leaves it stopped, perhaps with some links already moved, and the caller has to recover.
bool RequestLexicon::Restart(const std::string& lexiconDir, std::string* error) {
  session_->Clear();
  session_->Stop();
  std::string message;
  if (!PointLinksAt(lexiconDir, error)) return false;
  if (!session_->Start(&message)) {
    *error = "the library cannot start: " + message + " (lexicon folder " + lexiconDir + ")";
    return false;
  }
  return true;
}

// The error codes are ignored because a file may rightly be absent: an empty word list writes
// none.
void RequestLexicon::RemoveFiles() const {
  std::error_code ignored;
  std::filesystem::remove(workdir_ + "/" + kUserWordsName, ignored);
  std::filesystem::remove(workdir_ + "/" + kStopWordsName, ignored);
  std::filesystem::remove_all(workdir_ + "/" + kCacheName, ignored);
}

bool RequestLexicon::Use(const std::vector<std::string>& userWords,
                         const std::vector<std::string>& stopWords, std::string* dir,
                         std::vector<std::string>* leftOut, std::string* error) {
  // An empty path stands for "no words of this kind": no file is written and the lexicon is
  // derived without one.
  const std::string userPath = userWords.empty() ? "" : workdir_ + "/" + kUserWordsName;
  const std::string stopPath = stopWords.empty() ? "" : workdir_ + "/" + kStopWordsName;
  std::vector<std::string> refused;
  bool made = (userPath.empty() || WriteWords(userPath, userWords, error)) &&
              (stopPath.empty() || WriteWords(stopPath, stopWords, error)) &&
              kelvo_lexicon::DeriveLexicon(base_, userPath, stopPath, workdir_ + "/" + kCacheName,
                                           dir, &refused, error);
  if (!made) {
    // The session and the links have not been touched yet, so removing the files is all the
    // undoing needed.
    RemoveFiles();
    return false;
  }
  leftOut->clear();
  for (const std::string& r : refused) leftOut->push_back(InRequestTerms(r, userPath, stopPath));
  // Set before Restart, since even a failed Restart has stopped the session, and Restore does
  // nothing unless this is true.
  inUse_ = true;
  if (Restart(*dir, error)) return true;
  std::string again;
  if (!Restore(&again)) *error += "; " + again;
  return false;
}

bool RequestLexicon::Restore(std::string* error) {
  if (!inUse_) return true;
  // Cleared first, so a second call does nothing even if this one fails; broken_ is what keeps the
  // failure known.
  inUse_ = false;
  const bool ok = Restart(base_, error);
  RemoveFiles();
  if (!ok) broken_ = true;
  return ok;
}

}  // namespace kelvocluster_server
