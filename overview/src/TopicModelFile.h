// TopicModelFile: a topic model's contents and their file format (see
// docs/OVERVIEW.md), written and read without the lexicon, so that a damaged
// or foreign file is refused before anything uses it.
#ifndef KELVO_OVERVIEW_TOPICMODELFILE_H_
#define KELVO_OVERVIEW_TOPICMODELFILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo_overview {

// The format's version; a file of another version is refused.
constexpr uint32_t kTopicModelVersion = 1;

// One entry of a topic's centroid.
struct CentroidEntry {
  uint32_t term;  // index into TopicModelData::terms
  float weight;
};

// One topic of a model.
struct ModelTopic {
  std::vector<std::string> label;       // its label phrases (GB bytes)
  double otherBelow = 0;                // a text whose cosine to it is below this goes to Other
  std::vector<CentroidEntry> centroid;  // unit length, ascending by term, each term once
};

// Everything a model holds.
struct TopicModelData {
  uint64_t lexiconFingerprint =
      0;                           // OverviewLexicon::fingerprint() of the lexicon it was made with
  uint32_t keepTerms = 0;          // a text's row is cut to its this many heaviest terms (0: all)
  std::vector<std::string> terms;  // the weighed words (GB bytes), each once
  std::vector<double> idf;         // per term its weight factor, above 0 and finite
  std::vector<ModelTopic> topics;  // in the order of the Result that made it
};

// The file's bytes for `model`.
std::string WriteTopicModel(const TopicModelData& model);

// Reads a file's bytes into `*model`. False, with the reason in `*error` and
// `*model` unchanged, when the bytes are not a whole, undamaged model file of
// this version: every count, length, index and number is checked against the
// bytes that are there before anything is allocated for it.
bool ReadTopicModel(const std::string& bytes, TopicModelData* model, std::string* error);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_TOPICMODELFILE_H_
