// The kelvocluster program as its users run it: as a child process on the
// sample corpus and on small folders made by each test, judged by its exit
// status, its output and what it leaves behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "support/TempWorkdir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace kelvo_test {
namespace {

const std::string kSampleDir = std::string(KELVO_SOURCE_DIR) + "/examples/sample";

// Converts between character sets with iconv; the tests' inputs are always
// convertible.
std::string Convert(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  EXPECT_NE(iconv(cd, &in, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

std::string Utf8(const std::string& gb) { return Convert(gb, "GB18030", "UTF-8"); }
std::string Gb(const std::string& utf8) { return Convert(utf8, "UTF-8", "GB18030"); }

// The sample documents, file name to GB2312 bytes.
std::map<std::string, std::string> SampleFiles() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(kSampleDir)) {
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  }
  return files;
}

// Copies the sample into `dir`, each file transformed by `convert`.
template <typename Convert>
void CopySample(const std::string& dir, Convert convert) {
  fs::create_directories(dir);
  for (const auto& [name, bytes] : SampleFiles()) WriteFile(dir + "/" + name, convert(bytes));
}

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::set<std::string> Signatures(const json& result) {
  std::set<std::string> all;
  for (const json& cluster : result["clusters"]) {
    for (const json& doc : cluster["documents"]) all.insert(doc.get<std::string>());
  }
  return all;
}

// `text` with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class KelvoclusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileExists(DefaultLexiconDir() + "/Dict.pdat"))
        << "the default lexicon is not built in " << DefaultLexiconDir();
    fs::create_directories(tmp_);
  }

  // Runs the tool in the test's directory with the build's lexicon.
  ChildResult Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), {"-q", "--lexicon", DefaultLexiconDir()});
    env.push_back("TMPDIR=" + tmp_);
    return RunChild(KELVOCLUSTER_BIN, args, dir_.path(), env);
  }

  // Runs the tool with --format json and parses its output.
  json RunJson(std::vector<std::string> args, int expectedStatus = 0) {
    args.insert(args.begin(), {"--format", "json"});
    const ChildResult r = Run(args);
    EXPECT_EQ(r.status, expectedStatus) << r.err;
    return json::parse(r.out);
  }

  // Waits until `n` working directories under the tool's TMPDIR hold the
  // library's log, that is until that many runs have started the library;
  // returns the directories.
  std::vector<std::string> WaitForLibraries(size_t n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const std::vector<std::string> dirs = ListDir(tmp_);
      size_t started = 0;
      for (const std::string& d : dirs) started += FileExists(tmp_ + "/" + d + "/KelvoCluster.log");
      if (started >= n || std::chrono::steady_clock::now() > deadline) return dirs;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  TempWorkdir dir_;
  const std::string tmp_ = dir_.path() + "/tmp";  // the tool's TMPDIR: must end empty
};

TEST_F(KelvoclusterTest, SampleGivesTopicClustersInEveryFormat) {
  CopySample("sample", [](const std::string& b) { return b; });
  const ChildResult xmlRun = Run({"sample"});
  ASSERT_EQ(xmlRun.status, 0) << xmlRun.err;
  EXPECT_EQ(xmlRun.err, "");  // no progress bar off a terminal, no library chatter
  EXPECT_EQ(ListDir(tmp_), std::vector<std::string>{});

  // XML: the library's file, declared and encoded as UTF-8.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
      "<KelvoCluster-Result>\n\n<clusnum>";
  ASSERT_EQ(xmlRun.out.compare(0, head.size(), head), 0) << xmlRun.out.substr(0, 200);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xmlRun.out.c_str()));

  const json result = RunJson({"sample"});
  ASSERT_GE(result["clusters"].size(), 4u) << result.dump(1);
  const auto clusNodes = doc.child("KelvoCluster-Result").children("clus");
  ASSERT_EQ(static_cast<size_t>(std::distance(clusNodes.begin(), clusNodes.end())),
            result["clusters"].size());
  auto node = clusNodes.begin();
  long rank = 0;
  size_t memberships = 0, onTopic = 0;
  std::set<std::string> topics;
  for (const json& cluster : result["clusters"]) {
    EXPECT_EQ(cluster["rank"], rank++);
    EXPECT_EQ(cluster["id"], node->attribute("id").as_int());
    ASSERT_FALSE(cluster["label"].empty());
    std::string feature;
    for (const json& word : cluster["label"]) feature += word.get<std::string>() + " ";
    EXPECT_EQ(feature, node->child_value("feature"));
    EXPECT_EQ(cluster["size"], cluster["documents"].size());
    std::vector<std::string> docs;
    for (const auto d : node->child("docs").children("doc")) docs.push_back(d.child_value());
    EXPECT_EQ(cluster["documents"].get<std::vector<std::string>>(), docs);
    // The signatures are the paths as enumerated from the argument; the file
    // names tell the topic.
    std::map<std::string, size_t> perTopic;
    for (const std::string& sig : docs) {
      ASSERT_EQ(sig.rfind("sample/", 0), 0u) << sig;
      perTopic[sig.substr(7, sig.find('-') - 7)]++;
    }
    const auto best = std::max_element(perTopic.begin(), perTopic.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    topics.insert(best->first);
    onTopic += best->second;
    memberships += docs.size();
    ++node;
  }
  // The clusters are about one topic each, nearly always, and every topic
  // has clusters of its own.
  EXPECT_GE(onTopic * 100, memberships * 85) << result.dump(1);
  EXPECT_EQ(topics.size(), 6u) << result.dump(1);

  // Text: a header with the counts, then each cluster's id, size and label,
  // then its first documents.
  const ChildResult text = Run({"--format", "text", "sample"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind(std::to_string(result["clusters"].size()) + " clusters; 39 documents, " +
                               std::to_string(result["unclusteredCount"].get<long>()) +
                               " in no listed cluster\n",
                           0),
            0u)
      << text.out;
  size_t at = 0;
  for (const json& cluster : result["clusters"]) {
    std::string label;
    for (const json& word : cluster["label"])
      label += (label.empty() ? "" : " ") + word.get<std::string>();
    char row[64];
    snprintf(row, sizeof row, "%5d  %5zu  ", cluster["id"].get<int>(), cluster["documents"].size());
    // Each document shown with the start of its text.
    at = text.out.find(row + label + "\n" + std::string(14, ' ') +
                           cluster["documents"][0].get<std::string>() + "  ",
                       at);
    ASSERT_NE(at, std::string::npos) << row << label << "\n" << text.out;
  }

  // GB2312 output is the library's own file: the same text in the other code.
  const ChildResult gb = Run({"--output-encoding", "gb2312", "sample"});
  ASSERT_EQ(gb.status, 0);
  EXPECT_EQ(gb.out.rfind("<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>\n", 0),
            0u);
  EXPECT_EQ(ReplaceAll(Utf8(gb.out), "gb2312", "UTF-8"), xmlRun.out);

  // Any thread count gives the same bytes; an impossible one is a usage error.
  for (const char* threads : {"1", "5"}) {
    EXPECT_EQ(Run({"--threads", threads, "sample"}).out, xmlRun.out) << threads;
  }
  const ChildResult none = Run({"--threads", "0", "sample"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("--threads"), std::string::npos) << none.err;
}

TEST_F(KelvoclusterTest, AmpersandInALabelReadsBackAsItsWord) {
  // The dictionary word AT&T names the cluster; in JSON and text it is the
  // word itself, whether or not the library escaped it in its file.
  fs::create_directories("amp");
  for (int i = 1; i <= 6; ++i) {
    WriteFile("amp/" + std::to_string(i) + ".txt",
              Gb("AT&T\xE5\x85\xAC\xE5\x8F\xB8\xE5\x8F\x91\xE5\xB8\x83\xE8\xB4\xA2\xE6\x8A\xA5"
                 "\xEF\xBC\x8C"
                 "AT&T\xE7\x94\xA8\xE6\x88\xB7\xE5\xA2\x9E\xE9\x95\xBF\xE3\x80\x82 " +
                 std::to_string(i)));  // AT&T公司发布财报，AT&T用户增长。
  }
  const json result = RunJson({"amp"});
  ASSERT_FALSE(result["clusters"].empty());
  EXPECT_EQ(result["clusters"][0]["label"][0], "AT&T") << result.dump();
  const ChildResult text = Run({"--format", "text", "amp"});
  EXPECT_NE(text.out.find("  AT&T"), std::string::npos) << text.out;
}

TEST_F(KelvoclusterTest, Utf8InputGivesTheSameClustersAsItsGb2312Original) {
  CopySample("gb", [](const std::string& b) { return b; });
  CopySample("utf", [](const std::string& b) { return Utf8(b); });
  CopySample("bom", [](const std::string& b) { return "\xEF\xBB\xBF" + Utf8(b); });
  // UTF-16 and UTF-32 with a byte-order mark, in both byte orders.
  CopySample("u16le",
             [](const std::string& b) { return "\xFF\xFE" + Convert(b, "GB18030", "UTF-16LE"); });
  CopySample("u16be",
             [](const std::string& b) { return "\xFE\xFF" + Convert(b, "GB18030", "UTF-16BE"); });
  CopySample("u32le", [](const std::string& b) {
    return std::string("\xFF\xFE\0\0", 4) + Convert(b, "GB18030", "UTF-32LE");
  });
  CopySample("u32be", [](const std::string& b) {
    return std::string("\0\0\xFE\xFF", 4) + Convert(b, "GB18030", "UTF-32BE");
  });
  const std::string gb = RunJson({"gb"}).dump();
  ASSERT_NE(Signatures(json::parse(gb)).size(), 0u);
  EXPECT_EQ(ReplaceAll(RunJson({"utf"}).dump(), "\"utf/", "\"gb/"), gb);
  EXPECT_EQ(ReplaceAll(RunJson({"--encoding", "utf-8", "bom"}).dump(), "\"bom/", "\"gb/"), gb);
  EXPECT_EQ(RunJson({"--encoding", "gb18030", "gb"}).dump(), gb);
  for (const std::string dir : {"u16le", "u16be", "u32le", "u32be"}) {
    EXPECT_EQ(ReplaceAll(RunJson({dir}).dump(), "\"" + dir + "/", "\"gb/"), gb) << dir;
  }
  // With --lines the same: each sample file one UTF-16 line.
  std::string gbLines;
  for (const auto& [name, bytes] : SampleFiles()) {
    std::string text = bytes;
    std::replace(text.begin(), text.end(), '\n', ' ');
    gbLines += text + "\n";
  }
  WriteFile("lines-gb.txt", gbLines);
  WriteFile("lines-16.txt", Convert(gbLines, "GB18030", "UTF-16"));
  EXPECT_EQ(
      ReplaceAll(RunJson({"--lines", "lines-16.txt"}).dump(), "lines-16.txt:", "lines-gb.txt:"),
      RunJson({"--lines", "lines-gb.txt"}).dump());

  // Told the UTF-8 copy is GB, the tool passes its bytes on unchanged: other
  // clusters. Told GB2312 is UTF-8, it refuses every file.
  EXPECT_NE(ReplaceAll(RunJson({"--encoding", "gb2312", "utf"}).dump(), "\"utf/", "\"gb/"), gb);
  const ChildResult wrong = Run({"--encoding", "utf-8", "gb"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("skipped gb/football-01.txt: not valid UTF-8"), std::string::npos)
      << wrong.err;
}

TEST_F(KelvoclusterTest, ChineseFileNamesComeBackUnchangedInEveryEncoding) {
  // Two topics, their files named in Chinese (UTF-8 names, as on Linux).
  const std::string folder = "\xE8\xAF\xAD\xE6\x96\x99";    // 语料
  const std::string football = "\xE8\xB6\xB3\xE7\x90\x83";  // 足球
  const std::string stocks = "\xE8\x82\xA1\xE5\xB8\x82";    // 股市
  fs::create_directories(folder);
  std::set<std::string> expected;
  for (const auto& [name, bytes] : SampleFiles()) {
    const std::string n = name.substr(name.find('-') + 1);
    std::string renamed;
    if (name.rfind("football-", 0) == 0) renamed = football + n;
    if (name.rfind("stocks-", 0) == 0) renamed = stocks + n;
    if (renamed.empty()) continue;
    WriteFile(folder + "/" + renamed, bytes);
    expected.insert(folder + "/" + renamed);
  }
  const json result = RunJson({folder});
  const std::set<std::string> got = Signatures(result);
  ASSERT_FALSE(got.empty());
  for (const std::string& sig : got) EXPECT_EQ(expected.count(sig), 1u) << sig;

  // The GB2312 file holds the names as GB bytes, like the documents.
  const ChildResult gb = Run({"--output-encoding", "gb2312", folder});
  ASSERT_EQ(gb.status, 0);
  EXPECT_NE(gb.out.find("<doc>" + Gb(*got.begin()) + "</doc>"), std::string::npos);
  EXPECT_EQ(gb.out.find(folder), std::string::npos);
}

TEST_F(KelvoclusterTest, LinesAreDocumentsSignedFileColonLineNumber) {
  // Line 2 is empty, line 4 holds a carriage return only, line 5 ends in
  // CR LF, line 9 is too long for the library; the last line has no line
  // feed.
  std::map<std::string, std::string> files = SampleFiles();
  auto line = [&](const std::string& name) {
    std::string text = files.at(name);
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
  };
  std::string lines;
  lines += line("football-01.txt") + "\n\n";
  lines += line("stocks-01.txt") + "\n\r\n";
  lines += line("football-02.txt") + "\r\n";
  lines += line("stocks-02.txt") + "\n";
  lines += line("football-03.txt") + "\n";
  lines += line("stocks-03.txt") + "\n";
  lines += std::string(720001, 'x') + "\n";
  for (const char* name : {"football-04.txt", "stocks-04.txt", "football-05.txt", "stocks-05.txt",
                           "football-06.txt", "stocks-06.txt"}) {
    lines += line(name) + "\n";
  }
  lines.pop_back();
  WriteFile("heads.txt", lines);

  const json result = RunJson({"--lines", "heads.txt"}, 1);
  const std::set<std::string> valid = {"heads.txt:1",  "heads.txt:3",  "heads.txt:5",
                                       "heads.txt:6",  "heads.txt:7",  "heads.txt:8",
                                       "heads.txt:10", "heads.txt:11", "heads.txt:12",
                                       "heads.txt:13", "heads.txt:14", "heads.txt:15"};
  const std::set<std::string> got = Signatures(result);
  EXPECT_GE(got.size(), 4u);
  for (const std::string& sig : got) EXPECT_EQ(valid.count(sig), 1u) << sig;

  const ChildResult r = Run({"--lines", "heads.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kelvocluster: skipped heads.txt:9: the content of heads.txt:9 is too huge!\n");

  // Beside each signature the text and JSON show the start of its line.
  auto startOf = [&](const std::string& name) {
    const std::string utf8 = Utf8(line(name));
    size_t at = 0;
    for (int chars = 0; chars < 30 && at < utf8.size(); ++chars) {
      do ++at;
      while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80);
    }
    return utf8.substr(0, at) + (at < utf8.size() ? "..." : "");
  };
  const std::map<std::string, std::string> lineFile = {
      {"heads.txt:1", "football-01.txt"},  {"heads.txt:3", "stocks-01.txt"},
      {"heads.txt:5", "football-02.txt"},  {"heads.txt:6", "stocks-02.txt"},
      {"heads.txt:7", "football-03.txt"},  {"heads.txt:8", "stocks-03.txt"},
      {"heads.txt:10", "football-04.txt"}, {"heads.txt:11", "stocks-04.txt"},
      {"heads.txt:12", "football-05.txt"}, {"heads.txt:13", "stocks-05.txt"},
      {"heads.txt:14", "football-06.txt"}, {"heads.txt:15", "stocks-06.txt"}};
  size_t previews = 0;
  for (const json& cluster : result["clusters"]) {
    ASSERT_EQ(cluster["previews"].size(), cluster["documents"].size());
    for (size_t i = 0; i < cluster["documents"].size(); ++i) {
      const std::string sig = cluster["documents"][i];
      EXPECT_EQ(cluster["previews"][i], startOf(lineFile.at(sig))) << sig;
      ++previews;
    }
  }
  ASSERT_EQ(result["unclusteredPreviews"].size(), result["unclustered"].size());
  EXPECT_GT(previews, 0u);
  const ChildResult text = Run({"--lines", "--format", "text", "heads.txt"});
  const std::string first = result["clusters"][0]["documents"][0];
  EXPECT_NE(text.out.find(first + "  " + startOf(lineFile.at(first)) + "\n"), std::string::npos)
      << text.out;
}

TEST_F(KelvoclusterTest, ExitStatusTellsWhatHappened) {
  CopySample("sample", [](const std::string& b) { return b; });
  fs::create_directories("empty");
  fs::create_directories("fifo-lexicon");
  ASSERT_EQ(mkfifo("fifo-lexicon/Dict.pdat", 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // a text that standard error must hold
  };
  const std::vector<Case> cases = {
      {{"sample"}, 0, ""},
      {{"sample/football-01.txt"}, 0, ""},
      {{"empty"}, 1, "skipped empty: no *.txt files\nkelvocluster: nothing to cluster"},
      {{"sample", "no-such-folder"}, 1, "skipped no-such-folder: No such file or directory"},
      {{}, 2, "PATH is required"},
      {{"--format", "yaml", "sample"}, 2, "yaml"},
      {{"--no-such-option", "sample"}, 2, "no-such-option"},
      {{"--max-clusters", "x", "sample"}, 2, "max-clusters"},
      {{"--max-clusters", "0", "sample"},
       2,
       "--max-clusters: Value 0 not in range 1 to 2147483647"},
      {{"--max-docs", "-3", "sample"}, 2, "--max-docs: Value -3 not in range 1 to 2147483647"},
      {{"--format", "json", "--output-encoding", "gb2312", "sample"}, 2, "JSON"},
      {{"-o", "no-such-folder/out.xml", "sample"}, 2, "no-such-folder/out.xml"},
      {{"--lexicon", "empty", "sample"}, 3, "the library cannot start: Dict.pdat init failed!"},
      {{"--lexicon", "fifo-lexicon", "sample"}, 3, "fifo-lexicon/Dict.pdat is not a regular file"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    const ChildResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << line << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << line << "\n" << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.err, "") << line;
    }
    EXPECT_EQ(ListDir(tmp_), std::vector<std::string>{}) << line;
  }
  EXPECT_EQ(ListDir(dir_.path()),
            (std::vector<std::string>{"empty", "fifo-lexicon", "sample", "tmp"}));

  // Without --lexicon: KELVO_LEXICON when set, else the build's lexicon.
  const ChildResult fromEnv =
      RunChild(KELVOCLUSTER_BIN, {"-q", "sample"}, dir_.path(), {"KELVO_LEXICON=empty"});
  EXPECT_EQ(fromEnv.status, 3);
  EXPECT_NE(fromEnv.err.find("(lexicon folder " + dir_.path() + "/empty)"), std::string::npos)
      << fromEnv.err;
  const ChildResult byDefault =
      RunChild(KELVOCLUSTER_BIN, {"-q", "sample"}, dir_.path(), {"KELVO_LEXICON="});
  EXPECT_EQ(byDefault.status, 0) << byDefault.err;
}

TEST_F(KelvoclusterTest, SizesAreTrueAndWhatIsLeftOutIsCounted) {
  // The limits cut the listing, never the sizes: every format tells the true
  // size, how many are listed, and what the listed clusters leave out.
  CopySample("sample", [](const std::string& b) { return b; });
  const json all = RunJson({"sample"});
  ASSERT_EQ(all["listedClusters"], all["clusters"].size());
  EXPECT_EQ(all["clusterCount"], all["clusters"].size());
  EXPECT_EQ(all["documentCount"], 39);
  std::map<long, json> byId;
  for (const json& c : all["clusters"]) byId[c["id"].get<long>()] = c;

  const json cut = RunJson({"--max-clusters", "2", "--max-docs", "1", "sample"});
  EXPECT_EQ(cut["clusnum"], 2);
  EXPECT_EQ(cut["clusterCount"], all["clusterCount"]);
  EXPECT_EQ(cut["documentCount"], 39);
  ASSERT_EQ(cut["listedClusters"], 2);
  ASSERT_EQ(cut["clusters"].size(), 2u);
  std::set<std::string> inListed;
  for (const json& c : cut["clusters"]) {
    const json& full = byId.at(c["id"].get<long>());
    EXPECT_EQ(c["size"], full["size"]);
    EXPECT_EQ(c["listed"], 1);
    EXPECT_EQ(c["documents"], json::array({full["documents"][0]}));
    for (const json& d : full["documents"]) inListed.insert(d.get<std::string>());
  }
  ASSERT_GT(byId.at(cut["clusters"][0]["id"].get<long>())["size"], 1) << all.dump(1);
  // Every document is in a listed cluster or among the unclustered, in
  // input (name) order.
  std::vector<std::string> expectedOut;
  for (const auto& [name, bytes] : SampleFiles()) {
    if (inListed.count("sample/" + name) == 0) expectedOut.push_back("sample/" + name);
  }
  EXPECT_EQ(cut["unclustered"].get<std::vector<std::string>>(), expectedOut);
  EXPECT_EQ(cut["unclusteredCount"], expectedOut.size());

  // The text format shows the same sizes and counts.
  const ChildResult text =
      Run({"--format", "text", "--max-clusters", "2", "--max-docs", "1", "sample"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind(std::to_string(all["clusterCount"].get<long>()) +
                               " clusters, the 2 heaviest listed; 39 documents, " +
                               std::to_string(expectedOut.size()) + " in no listed cluster\n",
                           0),
            0u)
      << text.out;
  for (const json& c : cut["clusters"]) {
    char row[64];
    snprintf(row, sizeof row, "%5ld  %5ld  ", c["id"].get<long>(), c["size"].get<long>());
    EXPECT_NE(text.out.find(row), std::string::npos) << row << "\n" << text.out;
    const size_t shown = text.out.find(std::string(14, ' ') + c["documents"][0].get<std::string>());
    EXPECT_NE(shown, std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n" + std::string(14, ' ') + "... and " +
                                std::to_string(c["size"].get<long>() - 1) + " more\n",
                            shown),
              std::string::npos)
        << text.out;
  }
}

TEST_F(KelvoclusterTest, RefusedAndUnreadableFilesAreSkippedAndTheRunGoesOn) {
  CopySample("docs", [](const std::string& b) { return b; });
  std::string big;
  while (big.size() < 720000) big += "\xD7\xE3\xC7\xF2\xB1\xC8\xC8\xFC ";  // 足球比赛
  WriteFile("docs/max.txt", big.substr(0, 720000));
  WriteFile("docs/over.txt", big.substr(0, 720000) + "x");
  fs::create_symlink("gone.txt", "docs/broken.txt");
  const ChildResult r = Run({"--format", "json", "docs"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "kelvocluster: skipped docs/broken.txt: cannot read: No such file or directory\n"
            "kelvocluster: skipped docs/over.txt: the content of docs/over.txt is too huge!\n");
  const std::set<std::string> got = Signatures(json::parse(r.out));
  EXPECT_GE(got.size(), 10u);
  EXPECT_EQ(got.count("docs/over.txt"), 0u);
}

TEST_F(KelvoclusterTest, FoldersAreListedInNameOrderAndOnlyRecursiveGoesDeeper) {
  // Extensions in any case; hidden files, other extensions and, without -r,
  // subfolders stay out. The largest document count shows what was taken.
  std::map<std::string, std::string> files = SampleFiles();
  fs::create_directories("c/sub/deeper");
  fs::create_directories("c/.hidden");
  int i = 0;
  std::set<std::string> top, all;
  for (const auto& [name, bytes] : files) {
    const std::string stem = name.substr(0, name.size() - 4);
    std::string path;
    switch (i++ % 6) {
      case 0:
        path = "c/" + stem + ".TXT";
        top.insert(path);
        break;
      case 1:
        path = "c/" + stem + ".Txt";
        top.insert(path);
        break;
      case 2:
        path = "c/sub/" + name;
        break;
      case 3:
        path = "c/sub/deeper/" + name;
        break;
      case 4:
        path = "c/" + stem + ".text";
        break;
      default:
        path = "c/.hidden/" + name;
        break;
    }
    WriteFile(path, bytes);
    if (path.find(".hidden") == std::string::npos && path.find(".text") == std::string::npos) {
      all.insert(path);
    }
  }
  WriteFile("c/.secret.txt", files.begin()->second);
  for (const std::string& sig : Signatures(RunJson({"c"}))) EXPECT_EQ(top.count(sig), 1u) << sig;
  const std::set<std::string> deep = Signatures(RunJson({"-r", "c/"}));
  for (const std::string& sig : deep) EXPECT_EQ(all.count(sig), 1u) << sig;
  EXPECT_TRUE(std::any_of(deep.begin(), deep.end(), [](const std::string& s) {
    return s.find("deeper/") != std::string::npos;
  }));
  // The order is fixed: the same run twice gives the same bytes.
  EXPECT_EQ(Run({"-r", "c"}).out, Run({"-r", "c"}).out);
}

TEST_F(KelvoclusterTest, TwoRunsSideBySideInOneFolderBothSucceedAndLeaveItClean) {
  // Enough text for the library's index to save block files in its working
  // directory: each run must have its own.
  const std::map<std::string, std::string> files = SampleFiles();
  std::string lines;
  for (int copy = 0; copy < 600; ++copy) {
    for (const auto& [name, bytes] : files) {
      std::string text = bytes;
      std::replace(text.begin(), text.end(), '\n', ' ');
      lines += text + "\n";
    }
  }
  WriteFile("many.txt", lines);
  const std::vector<std::string> before = ListDir(dir_.path());
  const std::vector<std::string> args = {"-q",       "--lexicon", DefaultLexiconDir(), "--lines",
                                         "--format", "json",      "many.txt",          "-o"};
  const std::string env = "TMPDIR=" + tmp_;
  auto withOutput = [&](const std::string& out) {
    std::vector<std::string> a = args;
    a.push_back(out);
    return a;
  };
  std::vector<std::string> keeping = withOutput("first.json");
  keeping.push_back("--keep-workdir");
  ChildProcess first(KELVOCLUSTER_BIN, keeping, dir_.path(), {env});
  ChildProcess second(KELVOCLUSTER_BIN, withOutput("second.json"), dir_.path(), {env});
  const ChildResult a = first.Wait();
  const ChildResult b = second.Wait();
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.err, "");
  EXPECT_EQ(a.out, "");
  ASSERT_EQ(a.status, 0) << a.err;
  // The kept directory shows that the index did save block files there.
  const std::string prefix = "kelvocluster: working directory kept: ";
  ASSERT_EQ(a.err.rfind(prefix, 0), 0u) << a.err;
  const std::string kept = a.err.substr(prefix.size(), a.err.size() - prefix.size() - 1);
  EXPECT_NE(ReadFile(kept + "/library-stdout.log").find("Save block block.idx0\n"),
            std::string::npos);
  EXPECT_EQ(ListDir(tmp_), std::vector<std::string>{fs::path(kept).filename()});
  fs::remove_all(kept);
  const std::string one = ReadFile("first.json");
  EXPECT_FALSE(json::parse(one)["clusters"].empty());
  EXPECT_EQ(one, ReadFile("second.json"));
  std::vector<std::string> after = before;
  after.push_back("first.json");
  after.push_back("second.json");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(ListDir(dir_.path()), after);
  EXPECT_EQ(ListDir(tmp_), std::vector<std::string>{});
}

TEST_F(KelvoclusterTest, KeptWorkdirHoldsTheLibraryFiles) {
  CopySample("sample", [](const std::string& b) { return b; });
  const ChildResult r = Run({"--keep-workdir", "sample"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string prefix = "kelvocluster: working directory kept: ";
  ASSERT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
  const std::string kept = r.err.substr(prefix.size(), r.err.size() - prefix.size() - 1);
  EXPECT_EQ(fs::path(kept).parent_path(), fs::path(tmp_));
  const std::vector<std::string> names = ListDir(kept);
  for (const char* name :
       {"Dict.pdat", "Dict.wordlist", "stop.ung", "KelvoCluster.log", "result.xml"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  const std::string log = ReadFile(kept + "/KelvoCluster.log");
  EXPECT_EQ(log.substr(22), "KelvoCluster exit!");
  fs::remove_all(kept);
}

TEST_F(KelvoclusterTest, ProgressOnATerminalLeavesTheOutputClean) {
  // On a terminal the bar is drawn on standard error and the library prints
  // its cluster indexes; neither may reach the result on standard output.
  CopySample("sample", [](const std::string& b) { return b; });
  WriteFile("sample/over.txt", std::string(720001, 'x'));
  ChildProcess child(
      KELVOCLUSTER_BIN,
      {"--lexicon", DefaultLexiconDir(), "--format", "json", "--keep-workdir", "sample"},
      dir_.path(), {"TMPDIR=" + tmp_}, true);
  const ChildResult r = child.Wait();
  EXPECT_EQ(r.status, 1) << r.err;
  const json result = json::parse(r.out);  // nothing but the JSON document
  EXPECT_FALSE(result["clusters"].empty());
  EXPECT_NE(r.err.find("\radding     [####"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("] 40/40"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\rclustering ["), std::string::npos) << r.err;
  // The clustering phase tells the time gone.
  EXPECT_NE(r.err.find("] 0 s\x1b[K"), std::string::npos) << r.err;
  // The refusal is printed on a line of its own, the bar drawn again below.
  EXPECT_NE(r.err.find("\r\x1b[Kkelvocluster: skipped sample/over.txt: the content of "
                       "sample/over.txt is too huge!\n\radding"),
            std::string::npos)
      << r.err;
  const std::string prefix = "kelvocluster: working directory kept: ";
  const size_t at = r.err.find(prefix);
  ASSERT_NE(at, std::string::npos) << r.err;
  const std::string kept =
      r.err.substr(at + prefix.size(), r.err.find('\n', at) - at - prefix.size());
  // What the library printed went to the log, not into the output.
  EXPECT_TRUE(fs::exists(kept + "/library-stdout.log"));
  fs::remove_all(kept);
}

TEST_F(KelvoclusterTest, StopSignalSaysInterruptedAndRemovesWhatTheRunMade) {
  // Standard input is a pipe that never ends: the tool waits on it with its
  // working directory and its temporary output made, until the signal comes.
  CopySample("sample", [](const std::string& b) { return b; });
  const std::string fifo = dir_.path() + "/waiting";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  WriteFile("out.xml", "previous");
  for (const int sig : {SIGTERM, SIGINT}) {
    for (const bool terminal : {false, true}) {
      ChildProcess child(KELVOCLUSTER_BIN,
                         {"--lexicon", DefaultLexiconDir(), "-o", "out.xml", "sample", "-"},
                         dir_.path(), {"TMPDIR=" + tmp_}, terminal, fifo);
      ASSERT_EQ(WaitForLibraries(1).size(), 1u);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let it reach the pipe
      kill(child.pid(), sig);
      const ChildResult r = child.Wait();
      EXPECT_EQ(r.status, 130) << sig;
      EXPECT_EQ(ListDir(tmp_), std::vector<std::string>{}) << sig;
      EXPECT_EQ(ReadFile("out.xml"), "previous");
      EXPECT_EQ(ListDir(dir_.path()),
                (std::vector<std::string>{"out.xml", "sample", "tmp", "waiting"}));
      if (terminal) {
        // The bar is cleared before the word.
        EXPECT_NE(r.err.find("\r\x1b[Kkelvocluster: interrupted\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("\x1b[K", r.err.find("interrupted")), std::string::npos) << r.err;
      } else {
        EXPECT_EQ(r.err, "kelvocluster: interrupted\n");
      }
    }
  }
}

TEST_F(KelvoclusterTest, JunkInputsAreRefusedOneByOneAndTheRunGoesOn) {
  // Each input beside one good document: the junk is named with its reason,
  // the good document is clustered, and the status says something was left.
  CopySample("sample", [](const std::string& b) { return b; });
  const std::string good = "sample/football-01.txt";
  fs::create_directories("junk/no-text");
  WriteFile("junk/no-text/notes.md", "x");
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 251);
  WriteFile("junk/empty.txt", "");
  WriteFile("junk/bom-only.txt", "\xEF\xBB\xBF");
  WriteFile("junk/bom16-only.txt", "\xFF\xFE");
  WriteFile("junk/blank.txt", " \r\n\t\n");
  WriteFile("junk/binary.txt", binary);
  WriteFile("junk/elf.txt", std::string("\x7F"
                                        "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                        16) +
                                binary);
  WriteFile("junk/utf16-no-bom.txt",
            Convert(Utf8(SampleFiles().at("football-02.txt")), "UTF-8", "UTF-16LE"));
  WriteFile("junk/controls.txt", std::string(100, '\x01') + "abc");
  ASSERT_EQ(mkfifo("junk/fifo.txt", 0600), 0);
  fs::create_symlink("/dev/zero", "junk/zero.txt");
  {
    // A sparse file of 2 GB: refused by its size, never read.
    FILE* f = fopen("junk/sparse.txt", "w");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), 2147483648LL), 0);
    fclose(f);
  }
  const std::string notText =
      "not text (NUL or control bytes; UTF-16 and UTF-32 need a byte-order mark)";
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the whole of standard error but for the run's end
  };
  const std::vector<Case> cases = {
      {{"junk/empty.txt"}, "skipped junk/empty.txt: empty"},
      {{"junk/bom-only.txt"}, "skipped junk/bom-only.txt: empty"},
      {{"junk/bom16-only.txt"}, "skipped junk/bom16-only.txt: empty"},
      {{"junk/blank.txt"}, "skipped junk/blank.txt: empty"},
      {{"--lines", "junk/blank.txt"}, "skipped junk/blank.txt: empty"},
      {{"junk/binary.txt"}, "skipped junk/binary.txt: " + notText},
      {{"--lines", "junk/binary.txt"}, "skipped junk/binary.txt: " + notText},
      {{"junk/elf.txt"}, "skipped junk/elf.txt: " + notText},
      {{"junk/utf16-no-bom.txt"}, "skipped junk/utf16-no-bom.txt: " + notText},
      {{"junk/controls.txt"}, "skipped junk/controls.txt: " + notText},
      {{"junk/fifo.txt"}, "skipped junk/fifo.txt: not a regular file"},
      {{"--lines", "junk/fifo.txt"}, "skipped junk/fifo.txt: not a regular file"},
      {{"junk/zero.txt"}, "skipped junk/zero.txt: not a regular file"},
      {{"junk/sparse.txt"},
       "skipped junk/sparse.txt: too large (2147483648 bytes; the library takes texts of up to "
       "720000 bytes)"},
      {{"--lines", "junk/sparse.txt"}, "skipped junk/sparse.txt: " + notText},
      {{"junk/no-text"}, "skipped junk/no-text: no *.txt files"},
      {{"-r", "junk/no-text"}, "skipped junk/no-text: no *.txt files in it or its subfolders"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(good);
    args.insert(args.begin(), {"--format", "json"});
    const ChildResult r = Run(args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err, "kelvocluster: " + c.err + "\n");
    EXPECT_EQ(json::parse(r.out)["documentCount"], 1) << c.err;
  }
  // A folder of junk alone: every file named, then that nothing was taken.
  const ChildResult all = Run({"junk"});
  EXPECT_EQ(all.status, 1);
  for (const char* name : {"empty", "bom-only", "binary", "elf", "fifo", "zero", "sparse"}) {
    EXPECT_NE(all.err.find("skipped junk/" + std::string(name) + ".txt: "), std::string::npos)
        << name << "\n"
        << all.err;
  }
  EXPECT_NE(all.err.find("kelvocluster: nothing to cluster: no document was taken\n"),
            std::string::npos)
      << all.err;
}

TEST_F(KelvoclusterTest, StandardInputOutputAndPipes) {
  CopySample("sample", [](const std::string& b) { return b; });
  const std::string lexicon = "--lexicon " + DefaultLexiconDir();
  auto shell = [&](const std::string& command) {
    return RunChild("/bin/bash", {"-c", command}, dir_.path(),
                    {"TMPDIR=" + tmp_, "K=" KELVOCLUSTER_BIN});
  };
  // "-" reads standard input: one document, or with --lines one per line.
  const ChildResult one =
      shell("$K -q " + lexicon + " --format json sample - < sample/football-02.txt");
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(json::parse(one.out)["documentCount"], 40);
  EXPECT_EQ(Signatures(json::parse(one.out)).count("-"), 1u) << one.out;
  const ChildResult lines =
      shell("cat sample/*.txt | tr -d '\n' | sed 's/\xa1\xa3/&\\n/g' | $K -q " + lexicon +
            " --lines --format json -");
  ASSERT_EQ(lines.status, 0) << lines.err;
  const json perLine = json::parse(lines.out);
  EXPECT_GT(perLine["documentCount"], 39);
  for (const std::string& sig : Signatures(perLine)) EXPECT_EQ(sig.rfind("-:", 0), 0u) << sig;

  // "-o -" is standard output, never a file named "-".
  const ChildResult dash = Run({"-o", "-", "sample"});
  EXPECT_EQ(dash.status, 0);
  EXPECT_EQ(dash.out, Run({"sample"}).out);
  EXPECT_FALSE(FileExists("-"));

  // A reader that has gone: quiet, with the run's own status.
  for (const std::string& extra : {std::string(), std::string(" no-such-file")}) {
    const ChildResult gone = shell("exec 3>&1; { $K -q " + lexicon + " sample" + extra +
                                   " 2>&1; echo \"status $?\" >&3; } | true");
    EXPECT_EQ(gone.out, extra.empty() ? "status 0\n" : "status 1\n") << gone.err;
  }
  // A closed or full standard output is an error; a file still works.
  const ChildResult closed = shell("$K -q " + lexicon + " sample >&-");
  EXPECT_EQ(closed.status, 2);
  EXPECT_EQ(closed.err, "kelvocluster: standard output is closed\n");
  const ChildResult toFile = shell("$K -q " + lexicon + " -o out.xml sample >&-");
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(ReadFile("out.xml"), dash.out);
  const ChildResult full = shell("$K -q " + lexicon + " sample > /dev/full");
  EXPECT_EQ(full.status, 3);
  EXPECT_EQ(full.err, "kelvocluster: cannot write the output: No space left on device\n");
}

TEST_F(KelvoclusterTest, RepeatedSignaturesKeepEveryDocument) {
  // The same folder twice: the library would merge documents of one
  // signature, so the second of each is signed with "#2".
  CopySample("sample", [](const std::string& b) { return b; });
  const json twice = RunJson({"sample", "sample"});
  EXPECT_EQ(twice["documentCount"], 78);
  const std::set<std::string> sigs = Signatures(twice);
  size_t copies = 0;
  for (const std::string& sig : sigs) {
    if (sig.size() > 2 && sig.compare(sig.size() - 2, 2, "#2") == 0) {
      ++copies;
      EXPECT_EQ(sigs.count(sig.substr(0, sig.size() - 2)), 1u) << sig;
    }
  }
  EXPECT_GT(copies, 10u);
}

TEST_F(KelvoclusterTest, ReadingAheadOnThreadsChangesNoByteOfTheOutputOrTheWarnings) {
  // Many times the documents the reading threads keep ahead, good ones
  // between every kind of refusal, standard input and a repeated file at
  // the end: any thread count gives one thread's output, warnings and
  // status byte for byte, and the warnings come in input order.
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 251);
  std::string huge;
  while (huge.size() <= 720000) huge += "\xD7\xE3\xC7\xF2\xB1\xC8\xC8\xFC ";  // 足球比赛
  const std::map<std::string, std::string> sample = SampleFiles();
  fs::create_directories("mix");
  int n = 0;
  size_t refused = 0;  // by the tool or the library
  for (int round = 0; round < 10; ++round) {
    for (const auto& [name, gb] : sample) {
      const std::string path = "mix/" + std::to_string(round) + "-" + name;
      const std::string utf16 = Convert(Utf8(gb), "UTF-8", "UTF-16LE");
      switch (n++ % 8) {
        case 1:
          WriteFile(path, "\xFF\xFE" + utf16);  // converted
          break;
        case 2:
          WriteFile(path, utf16);  // no byte-order mark: not text
          ++refused;
          break;
        case 3:
          WriteFile(path, n % 3 == 0 ? "" : "\xEF\xBB\xBF");  // empty
          ++refused;
          break;
        case 4:
          WriteFile(path, Utf8(gb));  // converted
          break;
        case 5:
          WriteFile(path, binary);
          ++refused;
          break;
        case 6:
          WriteFile(path, n % 5 == 0 ? huge : gb);  // the library refuses the huge one
          refused += n % 5 == 0;
          break;
        default:
          WriteFile(path, gb);
          break;
      }
    }
  }
  WriteFile("standard-input", sample.begin()->second);
  const std::string repeated = "mix/0-" + sample.begin()->first;
  auto run = [&](const std::string& format, const std::string& threads) {
    ChildProcess child(KELVOCLUSTER_BIN,
                       {"-q", "--lexicon", DefaultLexiconDir(), "--format", format, "--threads",
                        threads, "mix", "-", repeated},
                       dir_.path(), {"TMPDIR=" + tmp_}, false, dir_.path() + "/standard-input");
    return child.Wait();
  };
  for (const std::string format : {"xml", "json"}) {
    const ChildResult one = run(format, "1");
    EXPECT_EQ(one.status, 1) << one.err;
    // Every refusal named once, in the order of the listing.
    std::vector<std::string> named;
    for (size_t at = 0; (at = one.err.find("skipped ", at)) != std::string::npos; ++at) {
      named.push_back(one.err.substr(at + 8, one.err.find(':', at) - at - 8));
    }
    EXPECT_EQ(named.size(), refused) << one.err;
    EXPECT_TRUE(std::is_sorted(named.begin(), named.end())) << one.err;
    EXPECT_NE(one.err.find(" is too huge!\n"), std::string::npos) << one.err;
    if (format == "json") {
      const json result = json::parse(one.out);
      EXPECT_EQ(result["documentCount"], 10 * sample.size() - refused + 2);
      std::set<std::string> all = Signatures(result);
      for (const json& doc : result["unclustered"]) all.insert(doc.get<std::string>());
      EXPECT_EQ(all.count("-"), 1u);
      EXPECT_EQ(all.count(repeated + "#2"), 1u);
      EXPECT_EQ(all.size(), 10 * sample.size() - refused + 2);
    }
    for (const std::string threads : {"2", "5", "16"}) {
      const ChildResult many = run(format, threads);
      EXPECT_EQ(many.status, one.status) << threads;
      EXPECT_EQ(many.err, one.err) << threads;
      EXPECT_EQ(many.out, one.out) << format << " " << threads;
    }
  }

  // A file named after "-" is read once standard input has ended, as when
  // one thread reads: here the program that feeds standard input writes it
  // last.
  WriteFile("late.txt", "");
  const ChildResult late = RunChild(
      "/bin/bash",
      {"-c",
       "{ cat \"$D\"; sleep 0.3; cat \"$D\" > late.txt; } | exec \"$K\" -q --lexicon \"$L\" "
       "--threads 16 --format json - late.txt"},
      dir_.path(),
      {"TMPDIR=" + tmp_, "K=" KELVOCLUSTER_BIN, "L=" + DefaultLexiconDir(), "D=" + repeated});
  EXPECT_EQ(late.status, 0) << late.err;
  EXPECT_EQ(late.err, "");
  EXPECT_EQ(json::parse(late.out)["documentCount"], 2) << late.out;
}

TEST_F(KelvoclusterTest, OutputFileIsReplacedWholeOrLeftAsItWas) {
  CopySample("sample", [](const std::string& b) { return b; });
  fs::create_directories("empty");
  const std::string good = Run({"sample"}).out;
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{"--max-clusters", "0"}, 2},  // a usage error
      {{"--lexicon", "empty"}, 3},   // a library that cannot start
      {{}, 0},                       // success: the new result in place
  };
  for (const Case& c : cases) {
    WriteFile("out.xml", "previous");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "out.xml", "sample"});
    const ChildResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(ReadFile("out.xml"), c.status == 0 ? good : "previous");
    EXPECT_EQ(ListDir(dir_.path()),
              (std::vector<std::string>{"empty", "out.xml", "sample", "tmp"}));
  }
  struct stat st;
  ASSERT_EQ(stat("out.xml", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u & ~static_cast<unsigned>(umask(022)));

  // Killed outright: the previous file is intact, and the next run removes
  // the working directory the killed one left, but no other.
  WriteFile("out.xml", "previous");
  const std::string fifo = dir_.path() + "/waiting";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto startWaiting = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"-q", "--lexicon", DefaultLexiconDir(), "-o", "out.xml", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<ChildProcess>(KELVOCLUSTER_BIN, args, dir_.path(),
                                          std::vector<std::string>{"TMPDIR=" + tmp_}, false, fifo);
  };
  auto waitForDirs = [&](size_t n) {
    const std::vector<std::string> dirs = WaitForLibraries(n);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return dirs;
  };
  auto age = [&](const std::string& name) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    fs::last_write_time(tmp_ + "/" + name, old);
  };
  auto killed = startWaiting({});
  const std::vector<std::string> dead = waitForDirs(1);
  ASSERT_EQ(dead.size(), 1u);
  kill(killed->pid(), SIGKILL);
  killed->Wait();
  EXPECT_EQ(ReadFile("out.xml"), "previous");
  auto kept = startWaiting({"--keep-workdir"});
  ASSERT_EQ(waitForDirs(2).size(), 2u);
  kill(kept->pid(), SIGKILL);
  kept->Wait();
  auto live = startWaiting({});
  const std::vector<std::string> three = waitForDirs(3);
  ASSERT_EQ(three.size(), 3u);
  for (const std::string& name : three) age(name);
  const ChildResult next = Run({"sample"});
  EXPECT_EQ(next.status, 0) << next.err;
  std::vector<std::string> left = three;
  left.erase(std::find(left.begin(), left.end(), dead[0]));
  EXPECT_EQ(ListDir(tmp_), left);  // the kept one and the live one
  for (const std::string& name : left) EXPECT_NE(name.find("kelvocluster-"), std::string::npos);
  kill(live->pid(), SIGTERM);
  EXPECT_EQ(live->Wait().status, 130);
  for (const std::string& name : ListDir(tmp_)) fs::remove_all(tmp_ + "/" + name);
  // The killed runs' temporary output files are the only litter.
  for (const std::string& name : ListDir(dir_.path())) {
    if (name[0] == '.') fs::remove(name);
  }
  EXPECT_EQ(ReadFile("out.xml"), "previous");
}

TEST_F(KelvoclusterTest, LostPathsAreReportedNotGuessed) {
  CopySample("sample", [](const std::string& b) { return b; });
  // A current folder that has gone: relative paths cannot be resolved.
  const ChildResult gone =
      RunChild("/bin/bash",
               {"-c", "mkdir d && cd d && rmdir ../d && exec \"$K\" -q --lexicon \"$L\" ../sample"},
               dir_.path(), {"TMPDIR=" + tmp_, "K=" KELVOCLUSTER_BIN, "L=" + DefaultLexiconDir()});
  EXPECT_EQ(gone.status, 3);
  EXPECT_EQ(gone.err.rfind("kelvocluster: cannot tell the current folder: ", 0), 0u) << gone.err;
  EXPECT_EQ(gone.out, "");

  // With -r, a file deeper than PATH_MAX is named, not passed over.
  const std::string part(200, 'd');
  ASSERT_TRUE(fs::create_directory("deep"));
  int fd = open("deep", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < 22; ++level) {
    ASSERT_EQ(mkdirat(fd, part.c_str(), 0700), 0);
    const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
  }
  const int file = openat(fd, "lost.txt", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  const std::string text = SampleFiles().at("football-01.txt");
  ASSERT_EQ(write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(file);
  close(fd);
  const ChildResult deep = Run({"-r", "deep", "sample"});
  EXPECT_EQ(deep.status, 1);
  EXPECT_NE(deep.err.find("File name too long"), std::string::npos) << deep.err;
  // Removed with a tool that walks by descriptors, as it was made.
  ASSERT_EQ(system("rm -rf deep"), 0);
}

// Every label of a json result, joined, for finding a word in any of them
// (documents' rows carry the start of their texts, labels only words).
std::string LabelWords(const json& result) {
  std::string words;
  for (const json& cluster : result.at("clusters")) {
    for (const json& word : cluster.at("label")) words += word.get<std::string>() + " ";
  }
  return words;
}

TEST_F(KelvoclusterTest, OwnWordsAndStopWordsChangeTheLabelsOfThatRunOnly) {
  fs::create_directory(dir_.Join("phones"));
  for (int i = 1; i <= 6; ++i) {
    const std::string name = "phone-0" + std::to_string(i) + ".txt";
    fs::copy_file(kSampleDir + "/" + name, dir_.Join("phones/" + name));
  }
  const std::string camera = "\xE6\x91\x84\xE5\x83\x8F\xE5\xA4\xB4";
  const std::string newItem = "\xE6\x96\xB0\xE5\x93\x81";
  const std::string noGb = "\xE4\xB8\x9F";
  WriteFile(dir_.Join("own.txt"), camera + "\n" + noGb + "\n");
  WriteFile(dir_.Join("stop.txt"), newItem + "\n");
  const std::vector<std::string> cache = {"XDG_CACHE_HOME=" + dir_.Join("cache")};
  auto labels = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--format", "json"});
    args.push_back("phones");
    const ChildResult r = Run(args, cache);
    EXPECT_EQ(r.status, 0) << r.err;
    return std::make_pair(LabelWords(json::parse(r.out)), r.err);
  };
  const auto plain = labels({});
  EXPECT_EQ(plain.first.find(camera), std::string::npos) << plain.first;
  EXPECT_NE(plain.first.find(newItem), std::string::npos) << plain.first;

  const auto own = labels({"--user-words", "own.txt"});
  EXPECT_NE(own.first.find(camera), std::string::npos) << own.first;
  EXPECT_NE(own.second.find("kelvocluster: word left out: " + noGb + " (own.txt:2): has no GB2312"),
            std::string::npos)
      << own.second;
  const auto stop = labels({"--stop-words", "stop.txt"});
  EXPECT_EQ(stop.first.find(newItem), std::string::npos) << stop.first;
  EXPECT_EQ(stop.second, "");
  // Both at once, and the default lexicon is left as it was for the next run.
  const auto both = labels({"--user-words", "own.txt", "--stop-words", "stop.txt"});
  EXPECT_NE(both.first.find(camera), std::string::npos) << both.first;
  EXPECT_EQ(both.first.find(newItem), std::string::npos) << both.first;
  EXPECT_EQ(labels({}).first, plain.first);
  EXPECT_FALSE(ListDir(dir_.Join("cache/kelvocluster")).empty());

  // A file that cannot be read stops the run before any clustering.
  const ChildResult missing = Run({"--stop-words", "none.txt", "phones"}, cache);
  EXPECT_EQ(missing.status, 3);  // cannot run
  EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace kelvo_test
