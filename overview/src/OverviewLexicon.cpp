#include "OverviewLexicon.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "lexicon/BinaryFile.h"
#include "lexicon/IsNumberString.h"
#include "lexicon/LexiconFiles.h"
#include "lexicon/SegmentText.h"

namespace kelvo_overview {

namespace {

// A GB character is two bytes: single characters count (headlines need
// them), single Latin letters and digits do not.
constexpr size_t kShortestContentWord = 2;

}  // namespace

bool OverviewLexicon::Load(const std::string& directory, std::string* error) {
  const std::string dir = directory.empty() || directory.back() == '/' || directory.back() == '\\'
                              ? directory
                              : directory + "/";
  // The library's loaders: regular files only, never a wait on a pipe,
  // and a reason for every refusal.
  auto refused = [error](const std::string& path, const kelvo::Status& status) {
    *error = "cannot load " + path + ": " + status.error();
    return false;
  };
  const std::string pdat = dir + kelvo::kTrieFileName;
  kelvo::Status status = trie_.Load(pdat.c_str());
  if (!status.ok()) return refused(pdat, status);
  for (const bool wordList : {true, false}) {
    const std::string path = dir + (wordList ? kelvo::kWordListFileName : kelvo::kClassFileName);
    std::FILE* file = kelvo::OpenRegularFileToRead(path.c_str(), nullptr, &status);
    if (file == nullptr) return refused(path, status);
    status = wordList ? words_.Load(file) : classes_.Load(file);
    if (!status.ok()) return refused(path, status);
  }
  // Word ids of the trie index both tables; a word beyond the list has no
  // text and never counts.
  wordCount_ = trie_.maxIndex() + 1;
  try {
    content_.assign(static_cast<size_t>(wordCount_), 0);
  } catch (const std::bad_alloc&) {
    *error = "out of memory loading the lexicon";
    return false;
  }
  // 64-bit FNV-1a over the word count and every word with its length.
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint64_t byte) {
    h ^= byte & 0xFF;
    h *= 1099511628211ull;
  };
  for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint64_t>(wordCount_) >> shift);
  for (int32_t id = 0; id < wordCount_ && id < words_.wordCount(); ++id) {
    const char* word = words_.GetWord(id);
    const size_t length = words_.GetLength(id);
    mix(length);
    for (size_t i = 0; i < length; ++i) mix(static_cast<unsigned char>(word[i]));
    if (words_.GetLength(id) == kShortestContentWord) single_.push_back(id);
    content_[static_cast<size_t>(id)] = words_.GetLength(id) >= kShortestContentWord &&
                                        !classes_.IsStopWord(id) && !kelvo::IsNumberString(word);
  }
  fingerprint_ = h;
  return true;
}

bool OverviewLexicon::ContentWords(const char* text, Scratch* scratch,
                                   std::vector<int32_t>* words) const {
  words->clear();
  const int32_t count = kelvo::SegmentText(trie_, text, &scratch->ids, &scratch->tokens);
  if (count < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = scratch->ids[i];
    if (id >= 0 && id < wordCount_ && content_[static_cast<size_t>(id)]) words->push_back(id);
  }
  return true;
}

}  // namespace kelvo_overview
