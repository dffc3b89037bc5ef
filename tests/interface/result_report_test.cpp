// The result file: its exact bytes, the labels made through the scratch
// engine, the listed documents and their order, and its failures.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "InterfaceFixture.h"
#include "interface/ResultReport.h"
#include "interface/XmlEscape.h"
#include "support/CapturedOutput.h"

namespace kelvo_test {
namespace {

using kelvo::ClusterRecord;
using kelvo::MemberEntry;

const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>\n"
    "<KelvoCluster-Result>\n\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Whether a real XML parser accepts the file as it is (declared GB2312).
bool XmlWellFormed(const std::string& path) {
#if defined(_WIN32)
  // No xmllint on Windows: there the result files are compared byte for byte
  // with the Linux build's instead (tests/windows/result_matches_linux.sh).
  (void)path;
  return true;
#else
  const std::string command = "xmllint --noout '" + path + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
#endif
}

// A cluster whose members are documents of `engine`, kept as the engine
// keeps them: in the signatures' byte order.
ClusterRecord Cluster(kelvo::CParserCore& engine, const std::string& name, float weight,
                      std::vector<std::pair<std::string, int>> members) {
  std::sort(members.begin(), members.end());
  ClusterRecord c;
  c.name = name;
  c.weight = weight;
  for (const auto& [signature, hits] : members) {
    c.members.push_back(MemberEntry{hits, engine.documentTable().Add(signature, nullptr, 0)});
  }
  return c;
}

// GB2312 words from which the two topics' documents are made.
const char* const kFootball = "\xD7\xE3\xC7\xF2\xB1\xC8\xC8\xFC";  // 足球比赛
const char* const kStock = "\xB9\xC9\xCA\xD0\xD0\xD0\xC7\xE9";     // 股市行情
const char* const kContext[] = {"\xBD\xF1\xCC\xEC", "\xD7\xF2\xCC\xEC", "\xB1\xB1\xBE\xA9",
                                "\xC9\xCF\xBA\xA3", "\xB9\xDB\xD6\xDA", "\xC7\xF2\xC3\xD4",
                                "\xBC\xC7\xD5\xDF", "\xCA\xD0\xB3\xA1", "\xD5\xFE\xB8\xAE",
                                "\xB9\xAB\xCB\xBE", "\xD1\xA7\xC9\xFA", "\xC0\xCF\xCA\xA6"};
// 今天 昨天 北京 上海 观众 球迷 记者 市场 政府 公司 学生 老师

class ResultReportTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    InitWithDefaultLexicon();
  }
  kelvo::CParserCore& main() { return kelvo::Globals().mainEngine; }
  kelvo::CParserCore& scratch() { return kelvo::Globals().scratchEngine; }
  // Adds a small collection in which both topics recur in varied contexts.
  void AddTopics() {
    for (int i = 0; i < 12; ++i) {
      const std::string n = std::to_string(i);
      const std::string before = kContext[i], after = kContext[(i * 5 + 3) % 12];
      ASSERT_TRUE(CLUS_AddContent((before + kFootball + after).c_str(), ("f" + n).c_str()));
      ASSERT_TRUE(CLUS_AddContent((before + kStock + after).c_str(), ("s" + n).c_str()));
    }
  }
};

TEST_F(ResultReportTest, EmptyEngineWritesNoCluster) {
  ASSERT_TRUE(CLUS_GetLatestResult("r.xml"));
  EXPECT_EQ(ReadFile("r.xml"),
            std::string(kHeader) + "<clusnum>0</clusnum>\n\n</KelvoCluster-Result>\n");
  EXPECT_TRUE(XmlWellFormed("r.xml"));
}

// The cluster counter ("<id>\r" per listed cluster with members) goes to
// the library's output only when it is a terminal; the file is the same.
TEST_F(ResultReportTest, ClusterCounterOnlyOnATerminal) {
  main().clusters().push_back(Cluster(main(), "\xD7\xE3\xC7\xF2", 120, {{"d1", 2}}));
  main().clusters().push_back(Cluster(main(), "\xB9\xC9\xCA\xD0", 90, {}));
  main().clusters().push_back(Cluster(main(), "\xD0\xD0\xC7\xE9", 60, {{"d2", 1}}));
  std::string files[2];
  for (bool terminal : {false, true}) {
    CapturedOutput output(terminal);
    ASSERT_TRUE(kelvo::WriteResultFile("r.xml", main(), scratch(), 2000, 2000));
    EXPECT_EQ(output.Take(), terminal ? "0\r2\r" : "") << "terminal " << terminal;
    files[terminal] = ReadFile("r.xml");
  }
  EXPECT_EQ(files[0], files[1]);
}

TEST_F(ResultReportTest, OneClusterOfTwoDocumentsHasTheFourteenLines) {
  main().clusters().push_back(Cluster(main(), "\xD7\xE3\xC7\xF2", 120, {{"d1", 2}, {"d2", 1}}));
  ASSERT_TRUE(kelvo::WriteResultFile("r.xml", main(), scratch(), 2000, 2000));
  const std::string file = ReadFile("r.xml");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.back(), '\n');
  const std::vector<std::string> expected = {
      "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>",
      "<KelvoCluster-Result>",
      "",
      "<clusnum>1</clusnum>",
      "",
      "<clus id=\"0\">",
      "\t<feature>\xD7\xE3\xC7\xF2 </feature>",
      "\t<docs num=\"2\">",
      "\t\t<doc>d1</doc>",
      "\t\t<doc>d2</doc>",
      "\t</docs>",
      "</clus>",
      "",
      "</KelvoCluster-Result>"};
  EXPECT_EQ(Lines(file), expected);
  EXPECT_TRUE(XmlWellFormed("r.xml"));
}

TEST_F(ResultReportTest, MemberlessRecordsCountInClusnumButAreNotListed) {
  for (int i = 0; i < 5; ++i) {
    main().clusters().push_back(
        Cluster(main(), "c" + std::to_string(i), 10,
                i == 1 ? std::vector<std::pair<std::string, int>>{}
                       : std::vector<std::pair<std::string, int>>{{"d" + std::to_string(i), 1}}));
  }
  ASSERT_TRUE(kelvo::WriteResultFile("r.xml", main(), scratch(), 3, 2000));
  const std::string file = ReadFile("r.xml");
  EXPECT_NE(file.find("<clusnum>3</clusnum>"), std::string::npos);
  EXPECT_NE(file.find("<clus id=\"0\">"), std::string::npos);
  EXPECT_EQ(file.find("<clus id=\"1\">"), std::string::npos);
  EXPECT_NE(file.find("<clus id=\"2\">"), std::string::npos);
  EXPECT_EQ(file.find("<clus id=\"3\">"), std::string::npos);
}

TEST_F(ResultReportTest, LabelRejectsContainedNamesBothWays) {
  const ClusterRecord own = Cluster(main(), "X", 1, {{"own", 1}});
  scratch().Reset();
  scratch().clusters() = {
      Cluster(scratch(), "AB", 9, {{"p", 1}, {"q", 2}}), Cluster(scratch(), "A", 8, {{"r", 5}}),
      Cluster(scratch(), "ABC", 7, {{"r", 5}}), Cluster(scratch(), "D", 6, {{"q", 3}})};
  const kelvo::ClusterLabel label = kelvo::MakeLabel(own, main().documentTable(), scratch());
  EXPECT_EQ(label.text, "X AB D ");
  // Members of AB and D only, hits summed: q 5, p 1.
  ASSERT_EQ(label.documents.size(), 2u);
  EXPECT_EQ(label.documents[0], std::make_pair(std::string("q"), 5));
  EXPECT_EQ(label.documents[1], std::make_pair(std::string("p"), 1));
}

TEST_F(ResultReportTest, LabelAcceptsOwnNameSilentlyAndAtMostNineNames) {
  const ClusterRecord own = Cluster(main(), "N0", 1, {{"own", 1}});
  scratch().Reset();
  for (int i = 0; i < 12; ++i)
    scratch().clusters().push_back(Cluster(scratch(), "N" + std::to_string(i), 1, {}));
  const kelvo::ClusterLabel label = kelvo::MakeLabel(own, main().documentTable(), scratch());
  // N0 is accepted without adding text; N1 to N8 complete the nine.
  EXPECT_EQ(label.text, "N0 N1 N2 N3 N4 N5 N6 N7 N8 ");
  // No accepted feature had members: the cluster's own members are listed.
  ASSERT_EQ(label.documents.size(), 1u);
  EXPECT_EQ(label.documents[0].first, "own");
}

TEST_F(ResultReportTest, DocumentsInMemberOrderEscapedAndCut) {
  main().clusters().push_back(
      Cluster(main(), "k", 5, {{"7", 5}, {"12", 5}, {"a<b&c", 3}, {"x]]>y", 1}}));
  ASSERT_TRUE(kelvo::WriteResultFile("r.xml", main(), scratch(), 2000, 2000));
  const std::string file = ReadFile("r.xml");
  EXPECT_NE(file.find("<docs num=\"4\">\n\t\t<doc>12</doc>\n\t\t<doc>7</doc>\n\t\t"
                      "<doc>a&lt;b&amp;c</doc>\n\t\t<doc>x]]&gt;y</doc>"),
            std::string::npos)
      << file;
  EXPECT_TRUE(XmlWellFormed("r.xml"));

  ASSERT_TRUE(kelvo::WriteResultFile("r1.xml", main(), scratch(), 2000, 1));
  EXPECT_NE(ReadFile("r1.xml").find("<docs num=\"1\">\n\t\t<doc>12</doc>\n\t</docs>"),
            std::string::npos);
}

TEST_F(ResultReportTest, LabelIsEscapedLikeSignatures) {
  main().clusters().push_back(Cluster(main(), "AT&T<x>]]>", 5, {{"d", 1}}));
  ASSERT_TRUE(kelvo::WriteResultFile("r.xml", main(), scratch(), 2000, 2000));
  EXPECT_NE(ReadFile("r.xml").find("<feature>AT&amp;T&lt;x>]]&gt; </feature>"), std::string::npos);
  EXPECT_TRUE(XmlWellFormed("r.xml"));
}

// What each kind of byte becomes, and when the declaration names GB18030.
TEST(XmlEscapeTest, EveryByteIsACharacterOfTheDeclaredSetOrAReference) {
  struct Case {
    std::string text;
    std::string written;
    bool gb18030;
  };
  const Case cases[] = {
      {"a&b<c]]>d>", "a&amp;b&lt;c]]&gt;d>", false},
      {"\t\n", "\t\n", false},                          // allowed as they are
      {"\r", "&#xD;", false},                           // kept by a reader
      {"\x01\x1f\x7f", "&#x2401;&#x241F;\x7f", false},  // control pictures; DEL is allowed
      {"\xD6\xD0\xA1\xA1", "\xD6\xD0\xA1\xA1", false},  // GB2312
      {"\xA2\xA1", "\xA2\xA1", true},                   // GB18030 only (unassigned in GB2312)
      {"\x81\x40", "\x81\x40", true},                   // GBK
      {"\x81\x30\x81\x30", "\x81\x30\x81\x30", true},   // four bytes: U+0080
      {"\x90\x30\x81\x30", "\x90\x30\x81\x30", true},   // U+10000
      {"\x84\x31\xA4\x39", "&#x84;1&#xA4;9", false},    // U+FFFF, not an XML character
      {"\x82\x35\x90\x37", "&#x82;5&#x90;7", false},    // a code iconv does not read
      {"caf\xE9", "caf&#xE9;", false},                  // Latin-1: no GB18030 lead at the end
      {"\x80\xFF", "&#x80;&#xFF;", false},              // never a GB18030 lead
      {"\xE9 \xE9", "&#xE9; &#xE9;", false},            // a lead without its trail
  };
  for (const Case& c : cases) {
    std::string out;
    bool gb18030 = false;
    kelvo::AppendEscaped(out, c.text, &gb18030);
    EXPECT_EQ(out, c.written) << c.text;
    EXPECT_EQ(gb18030, c.gb18030) << c.text;
  }
}

// Every byte 0x01..0xFF in a signature, alone, before a GB2312 trail byte,
// and inside a four-byte frame: the file parses, and its reader finds every
// signature, in the declared set or as references.
TEST_F(ResultReportTest, EverySignatureByteGivesAWellFormedFile) {
  std::vector<std::pair<std::string, int>> members;
  for (int b = 1; b <= 0xFF; ++b) {
    const std::string byte(1, static_cast<char>(b));
    members.push_back({byte, 1});
    members.push_back({byte + "\xA1", 1});
    members.push_back({"\x81\x30" + byte + "\x30", 1});
  }
  main().clusters().push_back(Cluster(main(), "\xD7\xE3\xC7\xF2", 9, members));
  ASSERT_TRUE(kelvo::WriteResultFile("r.xml", main(), scratch(), 2000, 2000));
  const std::string file = ReadFile("r.xml");
  EXPECT_EQ(file.compare(0, sizeof kelvo::kGb18030Declaration - 1, kelvo::kGb18030Declaration), 0);
  EXPECT_TRUE(XmlWellFormed("r.xml"));
#if !defined(_WIN32)
  const std::string command = "xmllint --xpath 'count(//doc)' r.xml > count.txt 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(std::atoi(ReadFile("count.txt").c_str()), 3 * 255);
#endif
  // Without such bytes the declaration stays the GB2312 one.
  main().clusters().back().members.clear();
  main().clusters().back().members.push_back(
      MemberEntry{1, main().documentTable().Add("\xD6\xD0\x01", nullptr, 0)});
  ASSERT_TRUE(kelvo::WriteResultFile("r.xml", main(), scratch(), 2000, 2000));
  EXPECT_EQ(ReadFile("r.xml").compare(0, sizeof kHeader - 1, kHeader), 0);
  EXPECT_TRUE(XmlWellFormed("r.xml"));
}

TEST_F(ResultReportTest, EndToEndBuildsLabelsAndRepeatsItself) {
  AddTopics();
  // An empty name fails but the documents are built all the same.
  EXPECT_FALSE(CLUS_GetLatestResult(""));
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "result filename if empty!");
  EXPECT_FALSE(CLUS_GetLatestResult(nullptr));
  EXPECT_FALSE(main().clusters().empty());
  ASSERT_TRUE(CLUS_GetLatestResult("a.xml"));
  ASSERT_TRUE(CLUS_GetLatestResult("b.xml"));
  const std::string a = ReadFile("a.xml");
  EXPECT_EQ(a, ReadFile("b.xml"));
  EXPECT_TRUE(XmlWellFormed("a.xml"));
  EXPECT_EQ(a.find("<clusnum>0</clusnum>"), std::string::npos);
  EXPECT_NE(a.find("<clus id=\"0\">"), std::string::npos);
  EXPECT_NE(a.find("<doc>f"), std::string::npos);
  EXPECT_NE(a.find("<doc>s"), std::string::npos);
}

TEST_F(ResultReportTest, OpenAndWriteFailures) {
  EXPECT_FALSE(CLUS_GetLatestResult("no-such-dir/r.xml"));
  EXPECT_STREQ(CLUS_GetLastErrMsg(), "result file no-such-dir/r.xml open failed!");
  EXPECT_EQ(LogText(), "result file no-such-dir/r.xml open failed!");
  if (FileExists("/dev/full")) {
    EXPECT_FALSE(CLUS_GetLatestResult("/dev/full"));
    EXPECT_STREQ(CLUS_GetLastErrMsg(), "result file /dev/full write failed!");
  }
}

}  // namespace
}  // namespace kelvo_test
