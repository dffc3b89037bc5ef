// The engine's lifecycle and document intake: Init failures, Exit, Reset,
// refusals without a lexicon, and how texts reach stream, index and records.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/CIndexerControl.h"
#include "engine/CParserCore.h"
#include "support/TempWorkdir.h"
#include "support/TinyLexicon.h"
#include "engine/TinyEngine.h"

namespace kelvo_test {
namespace {

struct InitCase {
  const char* name;
  std::vector<const char*> removed;  // lexicon files taken away
  const char* damaged;               // a file cut short, or nullptr
  const char* message;
};

class InitFailureTest : public testing::TestWithParam<InitCase> {};

TEST_P(InitFailureTest, ReportsTheFileAndHoldsNothing) {
  TempWorkdir dir;
  WriteTinyLexicon({{"\xB0\xA1\xB0\xA2", 0}, {"\xB0\xA3\xB0\xA4", 1}});
  for (const char* name : GetParam().removed) std::remove(name);
  if (GetParam().damaged != nullptr) {
    const std::string bytes = ReadFile(GetParam().damaged);
    WriteFile(GetParam().damaged, bytes.substr(0, bytes.size() - 1));
  }
  kelvo::CParserCore engine;
  engine.setMaxClus(7);
  engine.setTrackDocuments(true);
  EXPECT_FALSE(engine.Init());
  EXPECT_STREQ(engine.message(), GetParam().message);
  EXPECT_FALSE(engine.initialised());
  EXPECT_EQ(engine.wordList(), nullptr);
  EXPECT_EQ(engine.stopTable(), nullptr);
  EXPECT_EQ(engine.maxClus(), 7);
  EXPECT_TRUE(engine.trackDocuments());
  // Nothing is released twice (the sanitizer run watches this).
  engine.Exit();
  engine.Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Files, InitFailureTest,
    testing::Values(InitCase{"NoTrie", {"Dict.pdat"}, nullptr, "Dict.pdat init failed!"},
                    InitCase{"NoLexiconAtAll",
                             {"Dict.pdat", "Dict.wordlist", "stop.ung"},
                             nullptr,
                             "Dict.pdat init failed!"},
                    InitCase{"DamagedTrie", {}, "Dict.pdat", "Dict.pdat init failed!"},
                    InitCase{
                        "NoWordList", {"Dict.wordlist"}, nullptr, "Dict.wordlist init failed!"},
                    InitCase{"DamagedWordList", {}, "Dict.wordlist", "Dict.wordlist init failed!"},
                    InitCase{"NoClassTable", {"stop.ung"}, nullptr, "stop.ung init failed!"},
                    InitCase{"DamagedClassTable", {}, "stop.ung", "stop.ung init failed!"}),
    [](const testing::TestParamInfo<InitCase>& info) { return info.param.name; });

TEST(EngineLifecycleTest, WithoutLexiconAddAndBuildAreRefused) {
  TempWorkdir dir;
  kelvo::CParserCore engine;
  EXPECT_FALSE(engine.AddDocument("text", "s"));
  EXPECT_STREQ(engine.message(), "engine not initialised!");
  EXPECT_FALSE(engine.Build());
  EXPECT_STREQ(engine.message(), "engine not initialised!");
  EXPECT_FALSE(engine.AddDocument("text", nullptr));
  EXPECT_STREQ(engine.message(), "signature is null!");
  EXPECT_EQ(engine.index(), nullptr);
  engine.Reset();
  engine.Exit();
}

TEST(EngineLifecycleTest, InitResetAndExitKeepWhatTheyShould) {
  TinyEngine t;
  t.Words("L1 L2 L3 L4 A B C D R1 R2 R3 R4");
  kelvo::CParserCore& engine = t.Start();
  engine.setMaxClus(5);
  engine.setMaxDoc(6);
  engine.setTrackDocuments(true);
  t.Add("L1 A B C R1", "d1");
  t.Add("L2 A B C R2", "d2");
  t.Add("L3 A B D R3", "d3");
  t.Add("L4 A B D R4", "d4");
  ASSERT_TRUE(engine.Build());
  ASSERT_FALSE(engine.clusters().empty());
  const size_t built = engine.clusters().size();

  // A second build has no batch; the clusters stay.
  EXPECT_FALSE(engine.Build());
  EXPECT_STREQ(engine.message(), "no content being added!");
  EXPECT_EQ(engine.clusters().size(), built);

  // Init again keeps clusters and settings.
  ASSERT_TRUE(engine.Init());
  EXPECT_EQ(engine.clusters().size(), built);
  EXPECT_EQ(engine.maxClus(), 5);
  EXPECT_EQ(engine.maxDoc(), 6);
  EXPECT_TRUE(engine.trackDocuments());

  t.Add("L1 A B C R1", "d1");
  engine.Reset();
  EXPECT_TRUE(engine.clusters().empty());
  EXPECT_EQ(engine.index(), nullptr);
  EXPECT_EQ(engine.stream(), nullptr);
  EXPECT_EQ(engine.tokenCount(), 0);
  EXPECT_TRUE(engine.documents().empty());
  EXPECT_EQ(engine.maxClus(), 5);
  EXPECT_TRUE(engine.trackDocuments());
  EXPECT_FALSE(engine.Build());
  EXPECT_STREQ(engine.message(), "no content being added!");

  engine.Exit();
  EXPECT_FALSE(engine.initialised());
  EXPECT_FALSE(engine.AddDocument("x", "s"));
  engine.Exit();
}

TEST(DocumentIntakeTest, StreamPostingsAndRecords) {
  TinyEngine t;
  t.Words("A B");
  t.Word("S", 4, 1);  // a stop word
  kelvo::CParserCore& engine = t.Start();

  // An absent signature opens no batch.
  EXPECT_FALSE(engine.AddDocument(t.Text("A").c_str(), nullptr));
  EXPECT_STREQ(engine.message(), "signature is null!");
  EXPECT_EQ(engine.index(), nullptr);

  // An empty text with a signature: a record at -1, and a batch is open.
  ASSERT_TRUE(engine.AddDocument("", "first"));
  ASSERT_EQ(engine.documents().size(), 1u);
  EXPECT_EQ(engine.documents()[0].lastPosition, -1);
  ASSERT_NE(engine.index(), nullptr);
  EXPECT_EQ(engine.streamCapacity(), 10000);

  // Unsigned tokens get no record; they belong to the next signed text.
  t.Add("A S , B", "");
  EXPECT_EQ(engine.documents().size(), 1u);
  t.Add("B A", "second");
  ASSERT_EQ(engine.documents().size(), 2u);
  EXPECT_EQ(engine.documents()[1].lastPosition, 5);
  EXPECT_EQ(engine.tokenCount(), 6);
  const std::vector<int32_t> stream(engine.stream(), engine.stream() + engine.tokenCount());
  EXPECT_EQ(stream, t.Ids("A S , B B A"));

  // Postings: stop words and unknown tokens get none; the following id may
  // be a stop word, -1, or -1 as the boundary after a text's last token.
  const kelvo::CIndexer& index = *engine.index()->current();
  EXPECT_EQ(index.Entry(t.Id("S")).count, 0);
  EXPECT_EQ(index.Entry(t.Id("A")).count, 2);
  EXPECT_EQ(index.Entry(t.Id("B")).count, 2);
  EXPECT_EQ(index.total(), 4);
}

// A text cut into ids by Segment (here on another engine of the same
// lexicon, as a worker does) and added as ids makes the batch its text
// makes: stream, records, postings, and so the clusters.
TEST(DocumentIntakeTest, SegmentedTextsMakeTheBatchOfTheirTexts) {
  TinyEngine t;
  t.Words("A B C");
  t.Word("S", 4, 1);
  kelvo::CParserCore& engine = t.Start();
  kelvo::CParserCore segmenter;
  ASSERT_TRUE(segmenter.SharedInit(engine));
  kelvo::CParserCore taking;
  ASSERT_TRUE(taking.SharedInit(engine));
  // Empty, unknown tokens and stop words, unsigned, repeated, and a text
  // long enough to grow the stream.
  std::vector<std::pair<std::string, std::string>> texts = {
      {"", "e"},      {"A S , B", ""}, {"B A C", "x"},      {"A B C , A B", "y"},
      {"C C C", "x"}, {"S", "s"},      {"A B C A B C", "z"}};
  std::string longText;
  for (int k = 0; k < 4000; ++k) longText += "A B , ";
  texts.emplace_back(longText, "long");
  std::vector<int32_t> ids;
  for (const auto& [names, signature] : texts) {
    const std::string text = t.Text(names);
    ASSERT_TRUE(engine.AddDocument(text.c_str(), signature.c_str()));
    const int32_t n = segmenter.Segment(text.c_str(), &ids);
    ASSERT_GE(n, 0);
    ASSERT_TRUE(taking.AddSegmentedDocument(ids.data(), n, signature.c_str()));
  }
  ASSERT_EQ(taking.tokenCount(), engine.tokenCount());
  EXPECT_EQ(taking.streamCapacity(), engine.streamCapacity());
  EXPECT_TRUE(std::equal(engine.stream(), engine.stream() + engine.tokenCount(), taking.stream()));
  ASSERT_EQ(taking.documents().size(), engine.documents().size());
  for (size_t k = 0; k < engine.documents().size(); ++k) {
    EXPECT_EQ(taking.documents()[k].lastPosition, engine.documents()[k].lastPosition);
    EXPECT_EQ(taking.SignatureOf(taking.documents()[k]), engine.SignatureOf(engine.documents()[k]));
  }
  ASSERT_TRUE(engine.Build());
  ASSERT_TRUE(taking.Build());
  ASSERT_EQ(taking.clusters().size(), engine.clusters().size());
  ASSERT_FALSE(engine.clusters().empty());
  for (size_t k = 0; k < engine.clusters().size(); ++k) {
    EXPECT_EQ(taking.clusters()[k].name, engine.clusters()[k].name);
    EXPECT_EQ(taking.clusters()[k].weight, engine.clusters()[k].weight);
    const std::vector<kelvo::MemberEntry>& members = engine.clusters()[k].members;
    const std::vector<kelvo::MemberEntry>& taken = taking.clusters()[k].members;
    ASSERT_EQ(taken.size(), members.size());
    for (size_t m = 0; m < members.size(); ++m) {
      EXPECT_EQ(taken[m].hits, members[m].hits);
      EXPECT_STREQ(taking.documentTable().Signature(taken[m].document),
                   engine.documentTable().Signature(members[m].document));
    }
  }
  // The refusals are AddDocument's.
  EXPECT_FALSE(taking.AddSegmentedDocument(ids.data(), 1, nullptr));
  EXPECT_STREQ(taking.message(), "signature is null!");
  kelvo::CParserCore bare;
  EXPECT_EQ(bare.Segment("text", &ids), -1);
  EXPECT_FALSE(bare.AddSegmentedDocument(ids.data(), 0, "s"));
  EXPECT_STREQ(bare.message(), "engine not initialised!");
}

TEST(DocumentIntakeTest, FollowingIdsIncludeStopWordsAndTextBoundaries) {
  TinyEngine t;
  t.Words("A B");
  t.Word("S", 4, 1);
  kelvo::CParserCore& engine = t.Start();
  t.Add("A S , B", "x");
  t.Add("B A", "y");
  ASSERT_TRUE(engine.index() != nullptr);
  // The block is still collecting; finish it the way the build does (which
  // the build then finds done) to read the postings.
  kelvo::CIndexerControl* control = const_cast<kelvo::CIndexerControl*>(engine.index());
  control->MergeBlocks();
  ASSERT_TRUE(control->current()->Compact());
  int32_t count = 0;
  const kelvo::Posting* a = control->current()->PostingsOf(t.Id("A"), &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(a[0].position, 0);
  EXPECT_EQ(a[0].nextWordId, t.Id("S"));
  EXPECT_EQ(a[1].position, 5);
  EXPECT_EQ(a[1].nextWordId, -1);  // last token of its text
  const kelvo::Posting* b = control->current()->PostingsOf(t.Id("B"), &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(b[0].nextWordId, -1);  // last token of the first text
  EXPECT_EQ(b[1].nextWordId, t.Id("A"));
}

TEST(DocumentIntakeTest, StreamGrowsWhenTextWouldFillIt) {
  struct Row {
    int32_t tokens;    // unknown tokens in the second text
    int32_t capacity;  // streamCapacity afterwards
  };
  // After a first text of one token: 1 + 9998 stays below 10000; 1 + 9999
  // reaches it and grows the stream to 10000 + 9999 + 50000.
  for (const Row& row : {Row{9998, 10000}, Row{9999, 69999}}) {
    TinyEngine t;
    t.Words("A");
    kelvo::CParserCore& engine = t.Start();
    t.Add("A", "a");
    ASSERT_TRUE(engine.AddDocument(std::string(static_cast<size_t>(row.tokens), ',').c_str(), "b"));
    EXPECT_EQ(engine.streamCapacity(), row.capacity) << row.tokens;
    EXPECT_EQ(engine.tokenCount(), 1 + row.tokens);
    EXPECT_LT(engine.tokenCount(), engine.streamCapacity());
    ASSERT_TRUE(engine.Build());
    EXPECT_EQ(engine.streamCapacity(), 10000);
    EXPECT_EQ(engine.stream(), nullptr);
  }
}

}  // namespace
}  // namespace kelvo_test
