// Condensing of long texts through the scratch engine.
#include <string>

#include "InterfaceFixture.h"
#include "interface/CondenseText.h"

namespace kelvo_test {
namespace {

using kelvo::ClusterRecord;

class CondenseTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    InitWithDefaultLexicon();
  }
};

// A long text of real words whose features weigh enough to be repeated.
std::string LongNewsText() {
  const std::string sentences[] = {
      "\xD7\xE3\xC7\xF2\xB6\xD3\xBB\xF1\xCA\xA4",                  // 足球队获胜
      "\xB9\xC9\xCA\xD0\xD0\xD0\xC7\xE9",                          // 股市行情
      "\xD0\xC2\xC4\xDC\xD4\xB4\xC6\xFB\xB3\xB5\xCF\xFA\xC1\xBF",  // 新能源汽车销量
      "\xCC\xEC\xC6\xF8\xD4\xA4\xB1\xA8",                          // 天气预报
  };
  const std::string marks[] = {"\xA3\xAC", "\xA1\xA3", "\xA3\xBB", "\xA3\xBF", " "};
  std::string text;
  for (int i = 0; text.size() < 6000; ++i) {
    text += sentences[i % 4];
    text += marks[(i * 7) % 5];
    text += sentences[(i * 3 + 1) % 4];
    text += marks[(i * 3) % 5];
  }
  return text;
}

TEST_F(CondenseTest, CondensedTextRepeatsHeavyNamesAndEndsWithASpace) {
  kelvo::CParserCore& scratch = kelvo::Globals().scratchEngine;
  const std::string text = LongNewsText();
  const std::string condensed = kelvo::CondenseText(scratch, text.c_str());
  ASSERT_FALSE(condensed.empty());
  EXPECT_EQ(condensed.back(), ' ');
  EXPECT_LT(condensed.size(), text.size());
  // Independent of anything added to the main engine before.
  ASSERT_TRUE(CLUS_AddContent("\xCC\xEC\xC6\xF8 abc", "x"));
  EXPECT_EQ(kelvo::CondenseText(scratch, text.c_str()), condensed);
}

TEST_F(CondenseTest, RepetitionsFollowWeightOverFifty) {
  // The repetition rule on the scratch engine's records as its build left them.
  kelvo::CParserCore& scratch = kelvo::Globals().scratchEngine;
  const std::string condensed = kelvo::CondenseText(scratch, LongNewsText().c_str());
  std::string expected;
  size_t listed = 0;
  for (const ClusterRecord& r : scratch.clusters()) {
    if (listed++ == 10) break;
    for (int k = static_cast<int>(r.weight) / 50; k > 0; --k) expected += r.name + " ";
  }
  EXPECT_EQ(condensed, expected);
  for (size_t i = 1; i < scratch.clusters().size(); ++i)
    EXPECT_GE(scratch.clusters()[i - 1].weight, scratch.clusters()[i].weight);
}

TEST_F(CondenseTest, LongTextIsAddedCondensedUnderTheCallersSignature) {
  kelvo::CParserCore& main = kelvo::Globals().mainEngine;
  const std::string text = LongNewsText();
  ASSERT_TRUE(CLUS_AddContent(text.c_str(), "long"));
  Settle();
  const std::string condensed = kelvo::CondenseText(kelvo::Globals().scratchEngine, text.c_str());
  ASSERT_EQ(main.documents().size(), 1u);
  EXPECT_EQ(main.SignatureOf(main.documents()[0]), "long");
  // Far fewer tokens than the text itself has.
  EXPECT_LT(main.tokenCount(), 2 * static_cast<int>(condensed.size()));
  EXPECT_GT(main.tokenCount(), 0);
}

// A worker's engine (tables sized by the batch, a stream kept between
// batches, long texts' buffers let go) condenses every text as the calling
// thread's engine does: short and long texts, one that outgrows the first
// stream, and the first again after it.
TEST_F(CondenseTest, SmallBatchEngineCondensesAsTheDefaultOne) {
  kelvo::CParserCore& scratch = kelvo::Globals().scratchEngine;
  kelvo::CParserCore small;
  ASSERT_TRUE(small.SharedInit(scratch));
  small.setSmallBatches(true);
  ASSERT_TRUE(small.smallBatches());
  const std::string news = LongNewsText();
  std::string huge;  // far more than the first stream's 10,000 ids
  while (huge.size() < 120000) huge += news.substr(huge.size() % 7) + news;
  for (const std::string& text : {news, news.substr(0, 1500), huge, news}) {
    const std::string expected = kelvo::CondenseText(scratch, text.c_str());
    EXPECT_EQ(kelvo::CondenseText(small, text.c_str()), expected) << text.size();
    ASSERT_EQ(small.clusters().size(), scratch.clusters().size()) << text.size();
    for (size_t i = 0; i < small.clusters().size(); ++i) {
      EXPECT_EQ(small.clusters()[i].name, scratch.clusters()[i].name);
      EXPECT_EQ(small.clusters()[i].weight, scratch.clusters()[i].weight);
    }
  }
}

}  // namespace
}  // namespace kelvo_test
