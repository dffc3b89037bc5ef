// Whole builds over tiny lexicons: which candidates become clusters with
// which weights, in which order, with which members, and how clusters of
// successive builds merge and are trimmed.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/CParserCore.h"
#include "engine/TinyEngine.h"
#include "support/TempWorkdir.h"

namespace kelvo_test {
namespace {

using Clusters = std::vector<std::pair<std::string, float>>;

// Four documents in which A B occurs four times after four different words
// and is followed twice by C and twice by D. Made of it: A (weight 0, one
// right neighbour), A B (50 * 2 + 2), A B C and A B D (50 * 2 + 3 each).
constexpr const char* kBaseWords = "L1 L2 L3 L4 A B C D R1 R2 R3 R4";
const std::vector<std::pair<const char*, const char*>> kBaseDocs = {
    {"L1 A B C R1", "d1"}, {"L2 A B C R2", "d2"}, {"L3 A B D R3", "d3"}, {"L4 A B D R4", "d4"}};

void AddBase(TinyEngine& t, bool signed_ = true) {
  for (const auto& [text, signature] : kBaseDocs) t.Add(text, signed_ ? signature : "");
}

struct ClassCase {
  const char* name;
  std::vector<std::pair<const char*, int32_t>> classes;
  Clusters expected;  // in the order of the cluster list
};

class WordClassTest : public testing::TestWithParam<ClassCase> {};

TEST_P(WordClassTest, ClustersOfTheBaseCorpus) {
  TinyEngine t;
  t.Words(kBaseWords);
  for (const auto& [name, wordClass] : GetParam().classes) t.SetClass(name, wordClass);
  kelvo::CParserCore& engine = t.Start();
  AddBase(t);
  ASSERT_TRUE(engine.Build());
  EXPECT_EQ(t.Clusters(), GetParam().expected);
}

// Equal weights: the selection puts the greater index first, and the
// assignment appended A B D (made later, so assigned first) before A B C.
INSTANTIATE_TEST_SUITE_P(
    Classes, WordClassTest,
    testing::Values(
        ClassCase{"AllOrdinary", {}, {{"A+B+C", 103}, {"A+B+D", 103}, {"A+B", 102}}},
        ClassCase{"StopWordNeverExtends", {{"C", 1}}, {{"A+B+D", 103}, {"A+B", 102}}},
        ClassCase{"StopWordFirstLeavesNothing", {{"A", 1}}, {}},
        ClassCase{"Class2NeverStarts", {{"A", 2}}, {}},
        ClassCase{"Class2MayFollow", {{"B", 2}}, {{"A+B+C", 103}, {"A+B+D", 103}, {"A+B", 102}}},
        ClassCase{"Class3LastWeighsNothingButGrows", {{"B", 3}}, {{"A+B+C", 103}, {"A+B+D", 103}}},
        ClassCase{"Class3OnALongerPhrase", {{"C", 3}}, {{"A+B+D", 103}, {"A+B", 102}}},
        ClassCase{
            "Class4InEveryPhrase", {{"B", 4}}, {{"A+B+C", 3090}, {"A+B+D", 3090}, {"A+B", 3060}}},
        ClassCase{
            "Class4InOneBranch", {{"D", 4}}, {{"A+B+D", 3090}, {"A+B+C", 103}, {"A+B", 102}}}),
    [](const testing::TestParamInfo<ClassCase>& info) { return info.param.name; });

TEST(BuildTest, OneWordWeightsByTextLengthAndEnlargedStream) {
  struct Row {
    int characters;  // of the word W
    bool enlarged;   // a 10000-token text first enlarges the stream
    float weight;    // 0: no cluster
  };
  for (const Row& row : {Row{1, false, 0}, Row{2, false, 3}, Row{3, false, 3}, Row{4, false, 151},
                         Row{4, true, 0}}) {
    TinyEngine t;
    t.Words("L1 L2 L3 R1 R2 R3");
    t.Word("W", row.characters);
    t.Words(kBaseWords);
    kelvo::CParserCore& engine = t.Start();
    if (row.enlarged) {
      ASSERT_TRUE(engine.AddDocument(std::string(10000, ',').c_str(), ""));
    }
    t.Add("L1 W R1", "w1");
    t.Add("L2 W R2", "w2");
    t.Add("L3 W R3", "w3");
    AddBase(t);
    ASSERT_TRUE(engine.Build());
    const kelvo::ClusterRecord* w = t.Find("W");
    if (row.weight == 0) {
      EXPECT_EQ(w, nullptr) << row.characters << (row.enlarged ? " enlarged" : "");
    } else {
      ASSERT_NE(w, nullptr) << row.characters;
      EXPECT_EQ(w->weight, row.weight);
    }
    // Phrases are weighed the same either way.
    ASSERT_NE(t.Find("A+B"), nullptr);
    EXPECT_EQ(t.Find("A+B")->weight, 102);
  }
}

TEST(BuildTest, ThresholdCountsAndExtensionsUseT) {
  // F 142, P 3, Q 2, X 2, Y 1 postings: average 30, so T = 3.
  TinyEngine t;
  t.Words("F P Q X Y");
  kelvo::CParserCore& engine = t.Start();
  std::string text;
  for (int k = 0; k < 142; ++k) text += "F , ";
  text += "P X , P X , P Y , Q , Q";
  t.Add(text, "d");
  ASSERT_TRUE(engine.Build());
  ASSERT_NE(t.Find("P"), nullptr);  // count T: examined
  EXPECT_EQ(t.Find("P")->weight, 101);
  EXPECT_EQ(t.Find("Q"), nullptr);    // count T - 1: not examined
  EXPECT_EQ(t.Find("P+X"), nullptr);  // follows P twice only, below T
  ASSERT_NE(t.Find("F"), nullptr);
}

TEST(BuildTest, FiftyWordCandidateIsMadeButNeverAssigned) {
  TinyEngine t;
  std::string run;  // W1 .. W49
  for (int k = 1; k <= 49; ++k) run += " W" + std::to_string(k);
  t.Words("L1 L2 L3 R1 R2 R3 Z W50" + run);
  kelvo::CParserCore& engine = t.Start();
  t.Add("L1" + run + " W50 R1", "d1");
  t.Add("L2" + run + " W50 R2", "d2");
  t.Add("L3" + run + " Z R3", "d3");
  ASSERT_TRUE(engine.Build());
  // The 49-word prefix has two right neighbours (W50, Z): 50 * 2 + 49. Its
  // 50-word extension would weigh 150 but is never assigned.
  std::string spelled = "W1";
  for (int k = 2; k <= 49; ++k) spelled += "+W" + std::to_string(k);
  EXPECT_EQ(t.Clusters(), (Clusters{{spelled, 149}}));
}

TEST(BuildTest, DocumentsAreCountedAtMostTwiceWhenTracking) {
  struct Row {
    bool tracking;
    std::map<std::string, std::string> members;  // cluster -> members
  };
  // W (151) three times in d1; V (101) once in d1, once in d2; U (101)
  // twice in d1 only.
  for (const Row& row : {Row{true, {{"W", "d1:2"}, {"V", "d2:1"}}},
                         Row{false, {{"W", "d1:3"}, {"V", "d1:1 d2:1"}, {"U", "d1:2"}}}}) {
    TinyEngine t;
    t.Words("L1 L2 L3 L4 L5 L6 L7 R1 R2 R3 R4 R5 R6 R7 W V U");
    kelvo::CParserCore& engine = t.Start();
    engine.setTrackDocuments(row.tracking);
    t.Add("L1 W R1 , L2 W R2 , L3 W R3 , L4 V R4 , L6 U R6 , L7 U R7", "d1");
    t.Add("L5 V R5", "d2");
    ASSERT_TRUE(engine.Build());
    std::map<std::string, std::string> got;
    for (const kelvo::ClusterRecord& c : engine.clusters()) got[t.Spell(c.name)] = t.Members(c);
    EXPECT_EQ(got, row.members) << (row.tracking ? "tracking" : "not tracking");
  }
}

TEST(BuildTest, MembersKeepTheirDocumentsWordIds) {
  TinyEngine t;
  t.Words(kBaseWords);
  kelvo::CParserCore& engine = t.Start();
  engine.setTrackDocuments(true);
  // d1 has 10005 tokens; unsigned tokens before d2 belong to d2.
  ASSERT_TRUE(engine.AddDocument((t.Text("L1 A B C R1") + std::string(10000, ',')).c_str(), "d1"));
  t.Add(", ,", "");
  t.Add("L2 A B C R2", "d2");
  t.Add("L3 A B D R3", "d3");
  t.Add("L4 A B D R4", "d4");
  ASSERT_TRUE(engine.Build());
  const kelvo::ClusterRecord* ab = t.Find("A+B");
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(t.Members(*ab), "d1:1 d2:1 d3:1 d4:1");
  const std::vector<int32_t> first = t.WordIds(*ab, "d1");
  ASSERT_EQ(first.size(), 10002u);
  EXPECT_EQ(std::vector<int32_t>(first.begin(), first.begin() + 6), t.Ids("L1 A B C R1 ,"));
  EXPECT_EQ(first.back(), -1);
  EXPECT_EQ(t.WordIds(*ab, "d2"), t.Ids(", , L2 A B C R2"));
  EXPECT_EQ(t.WordIds(*ab, "d4"), t.Ids("L4 A B D R4"));
}

TEST(BuildTest, BatchWithoutSignedDocuments) {
  for (bool tracking : {false, true}) {
    TinyEngine t;
    t.Words(kBaseWords);
    kelvo::CParserCore& engine = t.Start();
    engine.setTrackDocuments(tracking);
    AddBase(t, /*signed_=*/false);
    ASSERT_TRUE(engine.Build());
    if (tracking) {
      EXPECT_TRUE(engine.clusters().empty());
    } else {
      // No selection: assignment order, heaviest (latest made) first.
      EXPECT_EQ(t.Clusters(), (Clusters{{"A+B+D", 103}, {"A+B+C", 103}, {"A+B", 102}}));
      for (const kelvo::ClusterRecord& c : engine.clusters()) EXPECT_TRUE(c.members.empty());
    }
  }
}

// Build 1: X in ten documents a0..a9 (weight 501). Build 2: F1, F2, F3 in
// three documents each (151), X in a3 (with another text) and x2 (101).
void TwoBuilds(TinyEngine& t, int32_t maxClus) {
  t.Words("X F1 F2 F3");
  for (int k = 0; k < 10; ++k) t.Words("L" + std::to_string(k) + " R" + std::to_string(k));
  for (int k = 0; k < 11; ++k) t.Words("M" + std::to_string(k) + " S" + std::to_string(k));
  kelvo::CParserCore& engine = t.Start();
  engine.setTrackDocuments(true);
  engine.setMaxClus(maxClus);
  for (int k = 0; k < 10; ++k) {
    const std::string n = std::to_string(k);
    t.Add("L" + n + " X R" + n, "a" + n);
  }
  ASSERT_TRUE(engine.Build());
  ASSERT_EQ(t.Clusters(), (Clusters{{"X", 501}}));
  int m = 0;
  for (const char* f : {"F1", "F2", "F3"}) {
    for (int k = 0; k < 3; ++k, ++m) {
      const std::string n = std::to_string(m);
      t.Add("M" + n + " " + f + " S" + n, std::string(f) + "-" + std::to_string(k));
    }
  }
  t.Add("M9 X S9", "a3");
  t.Add("M10 X S10", "x2");
  ASSERT_TRUE(engine.Build());
}

TEST(BuildTest, MergeAcrossBuildsSumsWeightsAndTakesNewEntries) {
  TinyEngine t;
  TwoBuilds(t, 2000);
  // Assigned F3, F2, F1 (equal weights, later made first) after X; the
  // selection turns equal weights round again.
  EXPECT_EQ(t.Clusters(), (Clusters{{"X", 602}, {"F1", 151}, {"F2", 151}, {"F3", 151}}));
  const kelvo::ClusterRecord* x = t.Find("X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->members.size(), 11u);
  EXPECT_EQ(t.WordIds(*x, "a3"), t.Ids("M9 X S9"));
  EXPECT_EQ(t.WordIds(*x, "a4"), t.Ids("L4 X R4"));
}

TEST(BuildTest, BeyondTwiceMaxClusEveryFeatureIsDroppedEvenAMerge) {
  // maxClus 1: after [X] the build appends two features (the list then
  // holds 3 > 2), drops the third, and drops X's merge too.
  TinyEngine t;
  TwoBuilds(t, 1);
  EXPECT_EQ(t.Clusters(), (Clusters{{"X", 501}}));
  EXPECT_EQ(t.Find("X")->members.size(), 10u);
  EXPECT_EQ(t.WordIds(*t.Find("X"), "a3"), t.Ids("L3 X R3"));
}

TEST(BuildTest, SelectionKeepsMaxClusClustersOfMaxDocMembers) {
  TinyEngine t;
  t.Words("W V");
  t.Word("Z", 2);
  for (int k = 0; k < 8; ++k) t.Words("L" + std::to_string(k) + " R" + std::to_string(k));
  kelvo::CParserCore& engine = t.Start();
  engine.setTrackDocuments(true);
  engine.setMaxClus(2);
  engine.setMaxDoc(2);
  // W (201): twice in "1", once in "2" and "3". V (101): "4", "5".
  // Z (a two-character word, weight 2): "6", "7".
  t.Add("L0 W R0 , L1 W R1", "1");
  t.Add("L2 W R2", "2");
  t.Add("L3 W R3", "3");
  t.Add("L4 V R4", "4");
  t.Add("L5 V R5", "5");
  t.Add("L6 Z R6", "6");
  t.Add("L7 Z R7", "7");
  ASSERT_TRUE(engine.Build());
  ASSERT_EQ(t.Clusters(), (Clusters{{"W", 201}, {"V", 101}}));
  // More hits first, then the greater number: "1" (2 hits) and "3".
  EXPECT_EQ(t.Members(engine.clusters()[0]), "1:2 3:1");
  EXPECT_EQ(t.Members(engine.clusters()[1]), "4:1 5:1");

  // A build of one empty signed text selects again over the kept clusters.
  engine.setMaxClus(1);
  engine.setMaxDoc(1);
  ASSERT_TRUE(engine.AddDocument("", "empty"));
  ASSERT_TRUE(engine.Build());
  ASSERT_EQ(t.Clusters(), (Clusters{{"W", 201}}));
  EXPECT_EQ(t.Members(engine.clusters()[0]), "1:2");
}

// Some real news text with the default lexicon.
TEST(BuildTest, RealNewsGivesChineseClusterNames) {
  const std::string docs = SharedDir() + "/corpora/sogou_tiny/docs";
  if (!FileExists(DefaultLexiconDir() + "/Dict.pdat")) GTEST_SKIP() << "no default lexicon";
  DIR* listing = opendir(docs.c_str());
  if (listing == nullptr) GTEST_SKIP() << "no corpus at " << docs;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) names.push_back(name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());

  TempWorkdir dir;
  dir.LinkDefaultLexicon();
  kelvo::CParserCore engine;
  ASSERT_TRUE(engine.Init()) << engine.message();
  engine.setTrackDocuments(true);
  for (const std::string& name : names) {
    ASSERT_TRUE(engine.AddDocument(ReadFile(docs + "/" + name).c_str(), name.c_str()));
  }
  ASSERT_TRUE(engine.Build());
  ASSERT_FALSE(engine.clusters().empty());
  size_t chinese = 0;
  for (const kelvo::ClusterRecord& c : engine.clusters()) {
    ASSERT_FALSE(c.name.empty());
    EXPECT_GT(c.weight, 0);
    EXPECT_FALSE(c.members.empty());
    const bool allWide = std::all_of(c.name.begin(), c.name.end(),
                                     [](char b) { return static_cast<unsigned char>(b) >= 0xA1; });
    if (allWide && c.name.size() % 2 == 0) ++chinese;
  }
  EXPECT_GE(chinese * 10, engine.clusters().size() * 9);
  const std::string& top = engine.clusters()[0].name;
  EXPECT_TRUE(std::all_of(top.begin(), top.end(),
                          [](char b) { return static_cast<unsigned char>(b) >= 0xA1; }));
}

}  // namespace
}  // namespace kelvo_test
