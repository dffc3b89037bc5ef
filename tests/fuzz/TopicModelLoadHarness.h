// Fuzz harness of the overview's topic model reader (ReadTopicModel) on
// hostile file contents.
//
// Properties: a refused file gives a reason and leaves the model as it was;
// an accepted one holds only what the format allows (term indexes below the
// term count, ascending in each centroid, finite numbers, distinct terms)
// and is written back to exactly the bytes that were read.
#ifndef KELVO_TESTS_FUZZ_TOPICMODELLOADHARNESS_H_
#define KELVO_TESTS_FUZZ_TOPICMODELLOADHARNESS_H_

#include <cmath>
#include <set>
#include <string>

#include "TopicModelFile.h"
#include "fuzz/FuzzSupport.h"

namespace kelvo_fuzz {

inline void FuzzTopicModelLoad(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kelvo_overview::TopicModelData model;
  model.keepTerms = 7;  // a mark: a refusal must leave it
  std::string error;
  if (!kelvo_overview::ReadTopicModel(bytes, &model, &error)) {
    KELVO_FUZZ_CHECK(!error.empty());
    KELVO_FUZZ_CHECK(model.keepTerms == 7 && model.terms.empty() && model.topics.empty());
    return;
  }
  KELVO_FUZZ_CHECK(model.terms.size() == model.idf.size());
  const std::set<std::string> distinct(model.terms.begin(), model.terms.end());
  KELVO_FUZZ_CHECK(distinct.size() == model.terms.size());
  for (const double idf : model.idf) KELVO_FUZZ_CHECK(std::isfinite(idf) && idf > 0);
  for (const kelvo_overview::ModelTopic& topic : model.topics) {
    KELVO_FUZZ_CHECK(std::isfinite(topic.otherBelow));
    for (size_t i = 0; i < topic.centroid.size(); ++i) {
      KELVO_FUZZ_CHECK(topic.centroid[i].term < model.terms.size());
      KELVO_FUZZ_CHECK(std::isfinite(topic.centroid[i].weight));
      KELVO_FUZZ_CHECK(i == 0 || topic.centroid[i - 1].term < topic.centroid[i].term);
    }
  }
  KELVO_FUZZ_CHECK(kelvo_overview::WriteTopicModel(model) == bytes);
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_TOPICMODELLOADHARNESS_H_
