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
  if (handle == nullptr) return nullptr;
  for (const auto& d : Sample().documents) {
    EXPECT_EQ(KO_AddDocument(handle, d.signature.c_str(), d.text.c_str()), 1);
  }
  for (const auto& c : Sample().clusters) {
    std::string label;
    for (const std::string& w : c.label) label += w + " ";
    EXPECT_EQ(KO_AddCluster(handle, c.id, label.c_str(), c.members.data(), c.members.size()), 1);
  }
  return handle;
}

TEST(OverviewCApi, JsonPlacesEveryDocumentOnce) {
  KelvoOverview* handle = OpenWithSample();
  ASSERT_NE(handle, nullptr);
  for (const int topics : {0, 4}) {
    char* text = KO_BuildJson(handle, topics, 0);
    ASSERT_NE(text, nullptr) << KO_LastError();
    const nlohmann::json json = nlohmann::json::parse(text);  // throws when not UTF-8 JSON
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
      for (const auto& d : topic["documents"]) ++seen.at(d["document"].get<size_t>());
    }
    EXPECT_EQ(json["other"]["size"].get<size_t>(), json["other"]["documents"].size());
    for (const auto& d : json["other"]["documents"]) ++seen.at(d.get<size_t>());
    for (size_t d = 0; d < n; ++d) EXPECT_EQ(seen[d], 1) << "document " << d;
  }
  KO_Close(handle);
}

TEST(OverviewCApi, FailuresAreNullWithReason) {
  EXPECT_EQ(KO_Open(nullptr), nullptr);
  EXPECT_STRNE(KO_LastError(), "");
  EXPECT_EQ(KO_Open("/nonexistent/lexicon"), nullptr);
  EXPECT_NE(std::string(KO_LastError()).find("Dict.pdat"), std::string::npos) << KO_LastError();

  KelvoOverview* handle = KO_Open(kelvo_test::DefaultLexiconDir().c_str());
  ASSERT_NE(handle, nullptr) << KO_LastError();
  const size_t members[] = {0, 5};
  EXPECT_EQ(KO_AddDocument(nullptr, "a", "b"), 0);
  EXPECT_EQ(KO_AddDocument(handle, nullptr, "b"), 0);
  EXPECT_EQ(KO_AddDocument(handle, "a", nullptr), 0);
  EXPECT_EQ(KO_AddCluster(handle, 0, nullptr, members, 2), 0);
  EXPECT_EQ(KO_AddCluster(handle, 0, "x", nullptr, 2), 0);
  EXPECT_EQ(KO_AddCluster(handle, 0, "x", nullptr, 0), 1);
  EXPECT_EQ(KO_BuildJson(nullptr, 0, 0), nullptr);
  // A member beyond the documents added is refused when building.
  EXPECT_EQ(KO_AddDocument(handle, "a", "text"), 1);
  EXPECT_EQ(KO_AddCluster(handle, 1, "y z", members, 2), 1);
  EXPECT_EQ(KO_BuildJson(handle, 0, 0), nullptr);
  EXPECT_NE(std::string(KO_LastError()).find("names document 5 of 1"), std::string::npos)
      << KO_LastError();
  EXPECT_EQ(KO_BuildJson(handle, -2, 0), nullptr);
  KO_Close(handle);
  KO_Close(nullptr);
  KO_Free(nullptr);
}

}  // namespace
