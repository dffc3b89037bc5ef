// The overview's C interface: handles, documents and clusters in, the JSON
// of docs/JSON.md out, and every failure a NULL or 0 with a reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "KelvoOverview.h"
#include "SampleCorpus.h"
#include "support/TempWorkdir.h"

namespace {

using kelvo_test::Sample;

// Opens the default lexicon and adds the sample's documents and clusters.
KelvoOverview* OpenWithSample() {
  KelvoOverview* handle = KO_Open(kelvo_test::DefaultLexiconDir().c_str());
  EXPECT_NE(handle, nullptr) << KO_LastError();
  // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
  // above and callers must check for NULL themselves.
  if (handle == nullptr) return nullptr;
  // The order of adding matters: cluster members are indices into Sample().documents, so the
  // handle has to number its documents the same way.
  for (const auto& d : Sample().documents) {
    EXPECT_EQ(KO_AddDocument(handle, d.signature.c_str(), d.text.c_str()), 1);
  }
  for (const auto& c : Sample().clusters) {
    std::string label;
    // Joins the words with a space after each, the form the result file's feature element has.
    for (const std::string& w : c.label) label += w + " ";
    EXPECT_EQ(KO_AddCluster(handle, c.id, label.c_str(), c.members.data(), c.members.size()), 1);
  }
  return handle;
}

TEST(OverviewCApi, JsonPlacesEveryDocumentOnce) {
  KelvoOverview* handle = OpenWithSample();
  ASSERT_NE(handle, nullptr);
  // With 0 no number of topics is asked for, so the upper bound below is checked for 4 only.
  for (const int topics : {0, 4}) {
    char* text = KO_BuildJson(handle, topics, 0);
    ASSERT_NE(text, nullptr) << KO_LastError();
    const nlohmann::json json = nlohmann::json::parse(text);  // throws when not UTF-8 JSON
    // The parsed value holds its own copy, so the text can be released before the checks.
    KO_Free(text);
    const size_t n = Sample().documents.size();
    std::vector<int> seen(n, 0);
    ASSERT_EQ(json["topicCount"].get<size_t>(), json["topics"].size());
    if (topics > 0) {
      EXPECT_LE(json["topics"].size(), static_cast<size_t>(topics));
    }
    for (const auto& topic : json["topics"]) {
      EXPECT_EQ(topic["size"].get<size_t>(), topic["documents"].size());
      EXPECT_FALSE(topic["label"].empty());
      EXPECT_FALSE(topic["clusters"].empty());
      // Entries of a topic are objects with a "document" index, while those of "other" further
      // down are bare numbers. at() throws on an index beyond the sample.
      for (const auto& d : topic["documents"]) ++seen.at(d["document"].get<size_t>());
    }
    EXPECT_EQ(json["other"]["size"].get<size_t>(), json["other"]["documents"].size());
    for (const auto& d : json["other"]["documents"]) ++seen.at(d.get<size_t>());
    // A document left out would count 0 and one placed twice would count 2, so 1 proves that
    // topics and "other" together split the sample without overlap.
    for (size_t d = 0; d < n; ++d) EXPECT_EQ(seen[d], 1) << "document " << d;
  }
  KO_Close(handle);
}

TEST(OverviewCApi, FailuresAreNullWithReason) {
  EXPECT_EQ(KO_Open(nullptr), nullptr);
  EXPECT_STRNE(KO_LastError(), "");
  EXPECT_EQ(KO_Open("/nonexistent/lexicon"), nullptr);
  // The reason has to name the lexicon file that could not be loaded, not just report a failure.
  EXPECT_NE(std::string(KO_LastError()).find("Dict.pdat"), std::string::npos) << KO_LastError();

  KelvoOverview* handle = KO_Open(kelvo_test::DefaultLexiconDir().c_str());
  ASSERT_NE(handle, nullptr) << KO_LastError();
  const size_t members[] = {0, 5};
  EXPECT_EQ(KO_AddDocument(nullptr, "a", "b"), 0);
  EXPECT_EQ(KO_AddDocument(handle, nullptr, "b"), 0);
  EXPECT_EQ(KO_AddDocument(handle, "a", nullptr), 0);
  EXPECT_EQ(KO_AddCluster(handle, 0, nullptr, members, 2), 0);
  EXPECT_EQ(KO_AddCluster(handle, 0, "x", nullptr, 2), 0);
  // A NULL member list is refused with a count of 2 but accepted with 0: an empty cluster is
  // valid.
  EXPECT_EQ(KO_AddCluster(handle, 0, "x", nullptr, 0), 1);
  EXPECT_EQ(KO_BuildJson(nullptr, 0, 0), nullptr);
  // A member beyond the documents added is refused when building.
  EXPECT_EQ(KO_AddDocument(handle, "a", "text"), 1);
  // Adding succeeds although only document 0 exists, because members are not checked against the
  // documents until the build; 5 is then reported as outside a count of 1.
  EXPECT_EQ(KO_AddCluster(handle, 1, "y z", members, 2), 1);
  EXPECT_EQ(KO_BuildJson(handle, 0, 0), nullptr);
  EXPECT_NE(std::string(KO_LastError()).find("names document 5 of 1"), std::string::npos)
      << KO_LastError();
  EXPECT_EQ(KO_BuildJson(handle, -2, 0), nullptr);
  KO_Close(handle);
  // Closing or freeing NULL must do nothing, so cleanup code needs no check of its own.
  KO_Close(nullptr);
  KO_Free(nullptr);
}

// A model built, saved, read back and given the sample's texts places them
// as the build did; every misuse is a NULL or 0 with a reason.
TEST(OverviewCApi, ModelRoundTripPlacesTheSampleAsBuilt) {
  KelvoOverview* handle = OpenWithSample();
  ASSERT_NE(handle, nullptr);
  kelvo_test::TempWorkdir dir(kelvo_test::TempWorkdir::kStayOutside);
  char* json = nullptr;
  // One call yields both the model and the JSON of the same build, so the placements can be
  // compared with the topics that the model came from.
  KelvoTopicModel* model = KO_BuildModel(handle, 6, 0, &json);
  ASSERT_NE(model, nullptr) << KO_LastError();
  ASSERT_NE(json, nullptr);
  const nlohmann::json built = nlohmann::json::parse(json);
  KO_Free(json);
  const std::string path = dir.Join("sample.model");
  ASSERT_EQ(KO_SaveModel(model, path.c_str()), 1) << KO_LastError();
  KelvoTopicModel* loaded = KO_LoadModel(handle, path.c_str());
  ASSERT_NE(loaded, nullptr) << KO_LastError();
  std::vector<const char*> texts;
  // These pointers borrow from the corpus that Sample() keeps for the whole run, so they stay
  // valid without copies.
  for (const auto& d : Sample().documents) texts.push_back(d.text.c_str());
  char* placed = KO_AssignJson(loaded, texts.data(), texts.size());
  ASSERT_NE(placed, nullptr) << KO_LastError();
  const nlohmann::json placements = nlohmann::json::parse(placed)["placements"];
  KO_Free(placed);
  ASSERT_EQ(placements.size(), texts.size());
  size_t same = 0;
  for (size_t t = 0; t < built["topics"].size(); ++t) {
    for (const auto& d : built["topics"][t]["documents"]) {
      // A topic's position in the built JSON is the number that a placement must give. Documents
      // the build left in "other" are not visited here and so never add to the count.
      same += placements[d["document"].get<size_t>()]["topic"].get<int>() == static_cast<int>(t);
    }
  }
  // At least 95 of 100 texts must land in their built topic, in whole numbers: of 40 texts, 38
  // pass (3800 against 3800) and 37 do not. Documents in "other" count as misses, since the total
  // covers every text.
  EXPECT_GE(same * 100, texts.size() * 95);
  EXPECT_EQ(KO_LoadModel(handle, dir.Join("missing.model").c_str()), nullptr);
  EXPECT_NE(std::string(KO_LastError()).find("missing.model"), std::string::npos);
  EXPECT_EQ(KO_LoadModel(nullptr, path.c_str()), nullptr);
  EXPECT_EQ(KO_SaveModel(nullptr, path.c_str()), 0);
  EXPECT_EQ(KO_AssignJson(nullptr, texts.data(), 1), nullptr);
  EXPECT_EQ(KO_AssignJson(loaded, nullptr, 1), nullptr);
  // One NULL among valid texts has to fail the whole call, with no partial placements returned.
  const char* withNull[] = {texts[0], nullptr};
  EXPECT_EQ(KO_AssignJson(loaded, withNull, 2), nullptr);
  EXPECT_FALSE(std::string(KO_LastError()).empty());
  KO_FreeModel(loaded);
  KO_FreeModel(model);
  KO_Close(handle);
}

}  // namespace
