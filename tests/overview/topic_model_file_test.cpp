// The topic model file's reader on the fuzz target's saved inputs and on
// every cut and every flipped byte of a valid file: the harness's properties
// hold for each.
#include <gtest/gtest.h>

#include <string>

#include "TopicModelFile.h"
#include "fuzz/ReplayInputs.h"
#include "fuzz/TopicModelLoadHarness.h"

namespace {

using kelvo_overview::ReadTopicModel;
using kelvo_overview::TopicModelData;
using kelvo_overview::WriteTopicModel;

// Both centroids have unit length: 0.6² + 0.8² = 1 in the first, a single 1.0 in the second. Their
// first numbers rise and stay below 3, the number of terms.
TopicModelData SmallModel() {
  TopicModelData model;
  model.lexiconFingerprint = 0x0123456789ABCDEFull;
  model.keepTerms = 100;
  model.terms = {"\xCA\xD6\xBB\xFA", "\xB9\xC9\xBC\xDB", "\xBF\xBC\xC9\xFA"};
  model.idf = {1.5, 2.25, 0.75};
  model.topics.resize(2);
  model.topics[0].label = {"\xCA\xD6\xBB\xFA"};
  model.topics[0].otherBelow = 0.02;
  model.topics[0].centroid = {{0, 0.6f}, {2, 0.8f}};
  model.topics[1].label = {"\xB9\xC9\xBC\xDB", "\xBF\xBC\xC9\xFA"};
  model.topics[1].otherBelow = 0.1;
  model.topics[1].centroid = {{1, 1.0f}};
  return model;
}

TEST(TopicModelFile, WrittenModelReadsBackAsItWas) {
  const TopicModelData model = SmallModel();
  const std::string bytes = WriteTopicModel(model);
  TopicModelData read;
  std::string error;
  ASSERT_TRUE(ReadTopicModel(bytes, &read, &error)) << error;
  EXPECT_EQ(read.lexiconFingerprint, model.lexiconFingerprint);
  EXPECT_EQ(read.terms, model.terms);
  EXPECT_EQ(read.idf, model.idf);
  ASSERT_EQ(read.topics.size(), 2u);
  EXPECT_EQ(read.topics[1].label, model.topics[1].label);
  EXPECT_EQ(read.topics[0].centroid.size(), 2u);
  // Comparing the bytes of a second write also covers what is not compared field by field above,
  // such as the centroid weights, as far as the file carries them.
  EXPECT_EQ(WriteTopicModel(read), bytes);
}

TEST(TopicModelFile, EveryCutAndFlippedByteKeepsTheReadersPromises) {
  const std::string bytes = WriteTopicModel(SmallModel());
  // Starts with the empty file and stops one byte short of the whole one, which would be accepted.
  for (size_t size = 0; size < bytes.size(); ++size) {
    kelvo_fuzz::FuzzTopicModelLoad(reinterpret_cast<const uint8_t*>(bytes.data()), size);
    TopicModelData read;
    std::string error;
    EXPECT_FALSE(ReadTopicModel(bytes.substr(0, size), &read, &error)) << size;
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    // XOR with a value other than zero changes any byte (0x41 becomes 0, 0 becomes 0x41), so the
    // copy differs from the valid file in exactly one place.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x41);
    kelvo_fuzz::FuzzTopicModelLoad(reinterpret_cast<const uint8_t*>(damaged.data()),
                                   damaged.size());
    TopicModelData read;
    std::string error;
    EXPECT_FALSE(ReadTopicModel(damaged, &read, &error)) << at;
  }
}

TEST(TopicModelFile, SavedFuzzInputsKeepTheReadersPromises) {
  // A count of zero fails, so the test cannot pass by replaying nothing.
  EXPECT_GE(kelvo_fuzz::ReplaySavedInputs("topic_model_load", kelvo_fuzz::FuzzTopicModelLoad), 1u);
}

}  // namespace
