/*
 * Turns a vector of words and their classes into the three lexicon files, with a word's position
 * in the vector as its id. Write puts the words one per line into a TemporaryFile, lets the trie
 * builder read it by path, compares the count, looks the words up again, and then saves the trie,
 * the word list and the class file. The temporary list is removed when Write returns, on success
 * or failure.
 */
#include "LexiconWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/LibraryOutput.h"
#include "lexicon/CPDAT.h"
#include "lexicon/LexiconFiles.h"

namespace kelvo_lexicon {

namespace {

// A temporary file made with mkstemp, removed on destruction.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& directory)
      : path_(directory + "/.kelvo-lexicon-words.XXXXXX") {
    fd_ = mkstemp(&path_[0]);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) {
      close(fd_);
      unlink(path_.c_str());
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

kelvo::Status LexiconWriter::Write(const std::vector<std::string>& words,
                                   const std::vector<int32_t>& classes, WriteResult* result) const {
  TemporaryFile list(directory_);
  if (!list.ok()) {
    return kelvo::Status::Error("cannot create a temporary file in " + directory_ + ": " +
                                std::strerror(errno));
  }
  {
    // fclose closes the duplicate and leaves the list's own descriptor for its destructor to
    // close.
    std::FILE* out = fdopen(dup(list.fd()), "w");
    bool ok = out != nullptr;
    for (size_t i = 0; ok && i < words.size(); ++i) {
      ok = std::fputs(words[i].c_str(), out) >= 0 && std::fputc('\n', out) != EOF;
    }
    // Buffered words may reach the file just here, so a failed fclose counts; it also has to come
    // before the trie build opens the file by path.
    if (out != nullptr && std::fclose(out) != 0) ok = false;
    if (!ok) {
      return kelvo::Status::Error("cannot write " + list.path());
    }
  }

  kelvo::CPDAT trie;
  int32_t built;
  if (verbose_) {
    built = trie.BuildFromWordList(list.path().c_str());
    std::fflush(stdout);
  } else {
    const kelvo::SilencedLibraryOutput quiet;
    built = trie.BuildFromWordList(list.path().c_str());
  }
  // Ids are line positions, so a differing count would mean ids that no longer match the vector.
  if (built != static_cast<int32_t>(words.size())) {
    return kelvo::Status::Error("the trie build read " + std::to_string(built) + " words of " +
                                std::to_string(words.size()));
  }
  result->maxIndex = trie.maxIndex();
  result->unreachable = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    // A miss is counted, not treated as an error; Build in the derivation code uses the count to
    // decide whether to search for the words.
    if (trie.Lookup(words[i].c_str()) != static_cast<int32_t>(i)) ++result->unreachable;
  }

  const std::string pdat = directory_ + "/" + kelvo::kTrieFileName;
  const std::string wordlist = directory_ + "/" + kelvo::kWordListFileName;
  const std::string classFile = directory_ + "/" + kelvo::kClassFileName;
  if (!trie.Save(pdat.c_str())) {
    return kelvo::Status::Error("cannot write " + pdat);
  }
  if (!kelvo::WriteWordListFile(wordlist.c_str(), words)) {
    return kelvo::Status::Error("cannot write " + wordlist);
  }
  if (!kelvo::WriteClassFile(classFile.c_str(), classes)) {
    return kelvo::Status::Error("cannot write " + classFile);
  }
  return kelvo::Status();
}

}  // namespace kelvo_lexicon
