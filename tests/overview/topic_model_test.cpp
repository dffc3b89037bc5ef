// The topic model: made by a build, saved, read back and given texts, on the
// sample corpus clustered by the real library with the real lexicon.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KelvoOverview.h"
#include "SampleCorpus.h"
#include "support/TempWorkdir.h"

namespace {

using kelvo_overview::Options;
using kelvo_overview::Overview;
using kelvo_overview::Placement;
using kelvo_overview::Result;
using kelvo_overview::TopicModel;
using kelvo_test::Sample;

std::unique_ptr<Overview> OpenDefault() {
  std::string error;
  std::unique_ptr<Overview> overview = Overview::Open(kelvo_test::DefaultLexiconDir(), &error);
  EXPECT_NE(overview, nullptr) << error;
  return overview;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> SampleTexts() {
  std::vector<std::string> texts;
  for (const auto& d : Sample().documents) texts.push_back(d.text);
  return texts;
}

// Per document its topic in the result, -1 for Other.
std::vector<int> TopicsOf(const Result& result, size_t documents) {
  std::vector<int> topic(documents, -1);
  for (size_t t = 0; t < result.topics.size(); ++t) {
    for (const auto& d : result.topics[t].documents) topic[d.document] = static_cast<int>(t);
  }
  return topic;
}

// Setting KELVO_THREADS for the calls that follow.
void SetThreads(const char* value) {
#if defined(_WIN32)
  _putenv_s("KELVO_THREADS", value);
#else
  setenv("KELVO_THREADS", value, 1);
#endif
}

// Built, saved and read back, the model places the build's own documents in
// their topics, with the scores the build gave them, the same before and
// after the file, and for every thread count.
TEST(TopicModel, SavedAndLoadedModelPlacesTheBuildsDocumentsInTheirTopics) {
  auto overview = OpenDefault();
  ASSERT_NE(overview, nullptr);
  kelvo_test::TempWorkdir dir(kelvo_test::TempWorkdir::kStayOutside);
  const std::vector<std::string> texts = SampleTexts();
  for (const int topics : {0, 6}) {
    SCOPED_TRACE("topics " + std::to_string(topics));
    Options options;
    options.topics = topics;
    Result result;
    std::unique_ptr<TopicModel> model;
    std::string error;
    ASSERT_TRUE(
        overview->Build(Sample().documents, Sample().clusters, options, &result, &model, &error))
        << error;
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->topicCount(), result.topics.size());
    const std::string path = dir.Join("topics.model");
    ASSERT_TRUE(model->Save(path, &error)) << error;
    std::unique_ptr<TopicModel> loaded = overview->LoadModel(path, &error);
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_EQ(loaded->topicCount(), result.topics.size());
    for (size_t t = 0; t < result.topics.size(); ++t) {
      EXPECT_EQ(loaded->label(t), result.topics[t].label);
    }
    std::vector<Placement> before;
    ASSERT_TRUE(model->Assign(texts, &before, &error)) << error;
    const std::vector<int> own = TopicsOf(result, texts.size());
    size_t same = 0;
    for (size_t d = 0; d < texts.size(); ++d) same += before[d].topic == own[d];
    EXPECT_GE(same * 100, texts.size() * 95);
    // A document that stays gets the build's score, to its four decimals.
    for (size_t t = 0; t < result.topics.size(); ++t) {
      for (const auto& d : result.topics[t].documents) {
        if (before[d.document].topic == static_cast<int>(t)) {
          EXPECT_NEAR(before[d.document].score, d.score, 2e-4);
        }
      }
    }
    for (const char* threads : {"1", "3", "7"}) {
      SetThreads(threads);
      std::vector<Placement> after;
      ASSERT_TRUE(loaded->Assign(texts, &after, &error)) << error;
      ASSERT_EQ(after.size(), before.size());
      for (size_t d = 0; d < texts.size(); ++d) {
        EXPECT_EQ(after[d].topic, before[d].topic) << "threads " << threads << " doc " << d;
        EXPECT_EQ(after[d].score, before[d].score) << "threads " << threads << " doc " << d;
      }
    }
    SetThreads("");
  }
}

// Texts with nothing the model weighs go to Other; no texts, no placements.
TEST(TopicModel, TextsWithoutWeighedWordsGoToOther) {
  auto overview = OpenDefault();
  ASSERT_NE(overview, nullptr);
  Result result;
  std::unique_ptr<TopicModel> model;
  std::string error;
  ASSERT_TRUE(
      overview->Build(Sample().documents, Sample().clusters, Options(), &result, &model, &error));
  std::vector<Placement> placements;
  ASSERT_TRUE(model->Assign({"", "hello world 12345", "\xA3\xAC\xA1\xA3"}, &placements, &error));
  ASSERT_EQ(placements.size(), 3u);
  for (const Placement& p : placements) {
    EXPECT_EQ(p.topic, -1);
    EXPECT_EQ(p.score, 0);
  }
  ASSERT_TRUE(model->Assign({}, &placements, &error));
  EXPECT_TRUE(placements.empty());
}

// A file that is not a whole model of this version is refused with a reason.
TEST(TopicModel, ShortDamagedOrForeignFilesAreRefused) {
  auto overview = OpenDefault();
  ASSERT_NE(overview, nullptr);
  kelvo_test::TempWorkdir dir(kelvo_test::TempWorkdir::kStayOutside);
  Result result;
  std::unique_ptr<TopicModel> model;
  std::string error;
  ASSERT_TRUE(
      overview->Build(Sample().documents, Sample().clusters, Options(), &result, &model, &error));
  const std::string good = dir.Join("good.model");
  ASSERT_TRUE(model->Save(good, &error)) << error;
  const std::string bytes = ReadBytes(good);
  ASSERT_GT(bytes.size(), 64u);
  std::string flipped = bytes;
  flipped[bytes.size() / 2] ^= 0x20;
  std::string version = bytes;
  version[8] = 9;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"the magic only", bytes.substr(0, 8)},
      {"cut after the header", bytes.substr(0, 24)},
      {"cut in the middle", bytes.substr(0, bytes.size() / 2)},
      {"without its last byte", bytes.substr(0, bytes.size() - 1)},
      {"a byte changed", flipped},
      {"another version", version},
      {"bytes after it", bytes + "x"},
      {"a text file", "KOTOPIC\n is what this is not\n"},
      {"a lexicon file", ReadBytes(kelvo_test::DefaultLexiconDir() + "/stop.ung")},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Join("bad.model");
    WriteBytes(path, c.bytes);
    error.clear();
    EXPECT_EQ(overview->LoadModel(path, &error), nullptr) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  for (const std::string& path : {dir.Join("missing.model"), dir.path()}) {
    error.clear();
    EXPECT_EQ(overview->LoadModel(path, &error), nullptr) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  // The good file still loads after all that.
  EXPECT_NE(overview->LoadModel(good, &error), nullptr) << error;
}

}  // namespace
