// CUnigram: the word class of every word id, loaded from "stop.ung".
//
// File: reserved, N, reserved, N + 1 int32 classes, little-endian.
// Classes: see WordClass; any other value is an ordinary word.
#ifndef KELVO_LEXICON_CUNIGRAM_H_
#define KELVO_LEXICON_CUNIGRAM_H_

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/Status.h"

namespace kelvo {

// The word classes of the class file. The numbers are the file's.
enum WordClass : int32_t {
  kOrdinaryWord = 0,
  kStopWord = 1,            // never counted, never part of a feature
  kNeverStartsFeature = 2,  // no feature begins with it
  kWeightlessEnd = 3,       // a feature ending with it weighs 0
  kHeavyWord = 4,           // a feature holding it weighs 30 times more
};

class CUnigram {
 public:
  CUnigram() = default;
  CUnigram(const CUnigram&) = delete;
  CUnigram& operator=(const CUnigram&) = delete;

  // Reads the table from an open binary file and closes it. Not ok, with the
  // reason and the object unchanged, when the file's size is not the one its
  // count gives or the count is negative.
  Status Load(std::FILE* file);
  // The class of a word id (a WordClass, or another value read from the
  // file); kOrdinaryWord when the id is negative or not below wordCount().
  int32_t GetClass(int32_t id) const {
    return (id >= 0 && id < wordCount_) ? classes_[id] : kOrdinaryWord;
  }
  // Whether GetClass(id) is kStopWord, read from one bit per word so that the
  // per-token test of intake stays in cache.
  bool IsStopWord(int32_t id) const {
    return id >= 0 && id < wordCount_ &&
           ((stopBits_[static_cast<uint32_t>(id) >> 6] >> (static_cast<uint32_t>(id) & 63)) & 1) !=
               0;
  }
  int32_t wordCount() const { return wordCount_; }

 private:
  int32_t wordCount_ = 0;
  std::vector<int32_t> classes_;  // wordCount_ + 1 entries
  std::vector<uint64_t>
      stopBits_;  // bit id set when classes_[id] is kStopWord, ids below wordCount_
};

}  // namespace kelvo

#endif  // KELVO_LEXICON_CUNIGRAM_H_
