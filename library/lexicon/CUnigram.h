// CUnigram: the word class of every word id, loaded from "stop.ung".
//
// File: reserved, N, reserved, N + 1 int32 classes, little-endian.
// Classes: 1 stop word, 2 never starts a feature, 3 a feature ending with it
// weighs 0, 4 a feature holding it weighs 30 times more; others ordinary.
#ifndef KELVO_LEXICON_CUNIGRAM_H_
#define KELVO_LEXICON_CUNIGRAM_H_

#include <cstdint>
#include <cstdio>

#include "base/Status.h"

namespace kelvo {

class CUnigram {
 public:
  CUnigram();
  CUnigram(const CUnigram&) = delete;
  CUnigram& operator=(const CUnigram&) = delete;
  virtual ~CUnigram();

  // Reads the table from an open binary file and closes it. Not ok, with the
  // reason and the object unchanged, when the file's size is not the one its
  // count gives or the count is negative.
  Status Load(std::FILE* file);
  // The class of a word id; 0 when the id is negative or not below wordCount().
  int32_t GetClass(int32_t id) const {
    return (id >= 0 && id < wordCount_) ? classes_[id] : 0;
  }
  // Whether GetClass(id) is 1, read from one bit per word so that the
  // per-token test of intake stays in cache.
  bool IsStopWord(int32_t id) const {
    return id >= 0 && id < wordCount_ &&
           ((stopBits_[static_cast<uint32_t>(id) >> 6] >> (static_cast<uint32_t>(id) & 63)) & 1) != 0;
  }
  int32_t wordCount() const { return wordCount_; }

 private:
  int32_t reserved1_;
  int32_t wordCount_;
  int32_t reserved2_;
  int32_t* classes_;
  uint64_t* stopBits_;  // bit id set when classes_[id] is 1, ids below wordCount_
};

}  // namespace kelvo

#endif  // KELVO_LEXICON_CUNIGRAM_H_
