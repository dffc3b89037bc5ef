// kelvocluster --overview, --topics, --min-topic-size and --format html, run
// as a child process on the sample corpus; the html report drawn by a real
// headless browser.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "support/TempWorkdir.h"

namespace {

using kelvo_test::ChildResult;
using kelvo_test::RunChild;

const std::string kSample = std::string(KELVO_SOURCE_DIR) + "/examples/sample";

// The arguments are taken by value, so adding the quiet switch does not alter the caller's list.
// The lexicon folder reaches the child through its environment, not its command line.
ChildResult Tool(std::vector<std::string> args) {
  args.insert(args.begin(), "-q");
  return RunChild(KELVOCLUSTER_BIN, args, "", {"KELVO_LEXICON=" + kelvo_test::DefaultLexiconDir()});
}

TEST(OverviewTool, JsonPlacesEveryDocumentOnceAndIsRepeatable) {
  // The first element is written out as a vector because a braced list of braced lists has no type
  // of its own; the other two are then converted to that type.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, {"--topics", "3"}, {"--min-topic-size", "8"}}) {
    std::vector<std::string> args = {"--overview", "--format", "json", kSample};
    // The extra options go in front, which keeps the input folder as the last argument.
    args.insert(args.begin(), extra.begin(), extra.end());
    const ChildResult first = Tool(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(Tool(args).out, first.out) << "the same run gives the same bytes";
    const nlohmann::json json = nlohmann::json::parse(first.out);
    const nlohmann::json& overview = json.at("overview");
    // Counts signatures over topics and Other together. The number of keys shows that none is
    // missing, and the counts show that none is placed twice.
    std::map<std::string, int> seen;
    for (const auto& topic : overview.at("topics")) {
      EXPECT_EQ(topic.at("size").get<size_t>(), topic.at("documents").size());
      EXPECT_FALSE(topic.at("label").empty());
      for (const auto& d : topic.at("documents")) ++seen[d.at("signature").get<std::string>()];
    }
    // Documents in Other are bare signature strings, while those in topics are objects with a
    // signature field.
    for (const auto& d : overview.at("other").at("documents")) ++seen[d.get<std::string>()];
    EXPECT_EQ(seen.size(), json.at("documentCount").get<size_t>());
    for (const auto& [signature, count] : seen) EXPECT_EQ(count, 1) << signature;
    EXPECT_EQ(overview.at("topicCount").get<size_t>(), overview.at("topics").size());
    // The size is tested first because the run without extra options has no element 0 to look at.
    if (extra.size() == 2 && extra[0] == "--topics") {
      EXPECT_LE(overview.at("topics").size(), 3u);
      // One topic fewer than asked is accepted.
      EXPECT_GE(overview.at("topics").size(), 2u);
    }
    if (extra.size() == 2 && extra[0] == "--min-topic-size") {
      for (const auto& topic : overview.at("topics")) EXPECT_GE(topic.at("size").get<int>(), 8);
    }
  }
}

// The sizes of the topics of an overview JSON, and the count in Other.
std::vector<size_t> TopicSizes(const std::string& out, size_t* other) {
  // Copied out of the parsed document, which is a temporary and gone after this statement; a
  // reference into it would dangle. A missing key throws and so fails the test.
  const nlohmann::json overview = nlohmann::json::parse(out).at("overview");
  std::vector<size_t> sizes;
  for (const auto& topic : overview.at("topics")) sizes.push_back(topic.at("size").get<size_t>());
  *other = overview.at("other").at("documents").size();
  return sizes;
}

// Forty copies of one text are one topic of forty, however many are asked:
// a word in every document still weighs, and identical texts cannot be
// told apart.
TEST(OverviewTool, CopiesOfOneTextAreOneTopic) {
  kelvo_test::TempWorkdir dir(kelvo_test::TempWorkdir::kStayOutside);
  const std::string text = kelvo_test::ReadFile(kSample + "/phone-01.txt");
  // Forty empty files would hold no words to group, and the test would then be about something
  // else.
  ASSERT_FALSE(text.empty());
  for (int i = 0; i < 40; ++i) {
    // Starting at 100 gives names from 100 to 139, all of the same length, so that sorting by name
    // is also sorting by number.
    kelvo_test::WriteFile(dir.Join("copy-" + std::to_string(100 + i) + ".txt"), text);
  }
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, {"--topics", "3"}, {"--topics", "1"}}) {
    std::vector<std::string> args = {"--overview", "--format", "json", dir.path()};
    args.insert(args.begin(), extra.begin(), extra.end());
    const ChildResult run = Tool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    size_t other = 0;
    // Comparing the whole list checks the number of topics and the size at once: two topics of 20
    // would fail as surely as one of 39.
    EXPECT_EQ(TopicSizes(run.out, &other), std::vector<size_t>{40}) << extra.size();
    EXPECT_EQ(other, 0u);
  }
}

// --min-topic-size is a floor for every topic, also for one that the Other
// rule shrinks at the end (sogou_news gave a topic of 47 with 50 asked).
TEST(OverviewTool, SmallestTopicSizeHoldsAfterOtherIsTaken) {
  const std::string corpus = kelvo_test::SharedDir() + "/corpora/sogou_news/docs";
  // The corpus lies outside the sample folder and need not be present; without it the test is
  // skipped, not failed.
  if (access(corpus.c_str(), R_OK) != 0) GTEST_SKIP() << "no " << corpus;
  for (const char* floor : {"50", "120"}) {
    const ChildResult run =
        Tool({"--overview", "--min-topic-size", floor, "--format", "json", corpus});
    ASSERT_EQ(run.status, 0) << run.err;
    size_t other = 0;
    const std::vector<size_t> sizes = TopicSizes(run.out, &other);
    // Without this a run that put every document in Other would pass, since the loop below would
    // have nothing to check.
    EXPECT_FALSE(sizes.empty());
    for (const size_t size : sizes) EXPECT_GE(size, std::stoul(floor)) << "floor " << floor;
  }
}

TEST(OverviewTool, TextFormatLeadsWithTheTopicsAndListsClustersOnRequest) {
  const ChildResult run = Tool({"--overview", "--topics", "6", "--format", "text", kSample});
  ASSERT_EQ(run.status, 0) << run.err;
  // A search backwards from position 0 can only match at the very start, so this asks whether the
  // output begins with the word.
  EXPECT_EQ(run.out.rfind("Overview: ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("topic   size  score  label"), std::string::npos);
  // This is the heading of the cluster table, whose columns differ from those of the topic table
  // checked just above.
  EXPECT_EQ(run.out.find("   id   size  label"), std::string::npos) << "no phrase clusters";
  // A topic's documents are shown with the start of their text.
  EXPECT_NE(run.out.find(".txt  "), std::string::npos) << run.out;

  const ChildResult both =
      Tool({"--overview", "--topics", "6", "--clusters", "--format", "text", kSample});
  ASSERT_EQ(both.status, 0) << both.err;
  // The complete output of the first run must be the beginning of this one, so adding the clusters
  // may not change a byte of the topics.
  EXPECT_EQ(both.out.rfind(run.out, 0), 0u) << "the topics come first";
  // The search starts where the topics end, so the heading has to stand after them.
  EXPECT_NE(both.out.find("   id   size  label", run.out.size()), std::string::npos);
}

TEST(OverviewTool, OptionsThatDoNotFitAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--topics", "4", "--format", "json", kSample}, "need --overview"},
      {{"--min-topic-size", "2", "--format", "json", kSample}, "need --overview"},
      {{"--overview", kSample}, "choose --format json, text or html"},
      {{"--overview", "--topics", "0", "--format", "json", kSample}, "--topics"},
      {{"--overview", "--min-topic-size", "-1", "--format", "json", kSample}, "--min-topic-size"},
      {{"--format", "html", "--output-encoding", "gb2312", kSample}, "always UTF-8"},
  };
  for (const Case& c : cases) {
    const ChildResult run = Tool(c.args);
    // Status 2 marks wrong usage, as opposed to 3, which the tool gives for a model file that is
    // not there. Each case has at least two arguments, so the message may print the second.
    EXPECT_EQ(run.status, 2) << c.args[0] << " " << c.args[1];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The error goes to the error stream alone, so whatever reads the standard output gets no
    // partial result.
    EXPECT_TRUE(run.out.empty());
  }
}

// The path of a browser that runs headless, or empty.
std::string FindChromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    // Asks for permission to execute, not mere existence, and takes the first path that passes.
    if (access(path, X_OK) == 0) return path;
  }
  return std::string();
}

TEST(OverviewTool, HtmlReportDrawsEveryTopicByNameInABrowser) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium";
  kelvo_test::TempWorkdir workdir;
  const std::string page = workdir.path() + "/report.html";
  ASSERT_EQ(Tool({"--format", "html", "-o", page, kSample}).status, 0);
  // The page is judged against a separate JSON run with the same default settings. That works only
  // because equal input gives equal topics.
  const ChildResult json = Tool({"--overview", "--format", "json", kSample});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json overview = nlohmann::json::parse(json.out).at("overview");

  // The profile is kept in the temporary folder, apart from the user's own. The browser prints the
  // document as it stands after the page's scripts have run, so tiles drawn by script are found in
  // it.
  std::vector<std::string> args = {"--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + workdir.path() + "/profile",
                                   "--dump-dom",
                                   "file://" + page};
  // Chromium refuses to start as root while its sandbox is on, which is common in containers.
  if (geteuid() == 0) args.insert(args.begin(), "--no-sandbox");
  const ChildResult browser = RunChild(chromium, args);
  const std::string& dom = browser.out;
  ASSERT_NE(dom.find("kelvo-treemap"), std::string::npos) << browser.err.substr(0, 2000);
  // One tile per topic, and one for Other when it holds documents; each
  // topic's first phrase is drawn, and the first topic's documents listed.
  size_t tiles = 0;
  // The closing quote is left out of the pattern so that a tile carrying further classes, such as
  // one for being selected, is counted too.
  for (size_t p = dom.find("class=\"kelvo-tile"); p != std::string::npos;
       p = dom.find("class=\"kelvo-tile", p + 1)) {
    ++tiles;
  }
  const bool other = overview.at("other").at("size").get<size_t>() > 0;
  // Other gets a tile only if it holds documents, so 6 topics and an empty Other mean 6 tiles,
  // otherwise 7.
  EXPECT_EQ(tiles, overview.at("topics").size() + (other ? 1 : 0));
  for (const auto& topic : overview.at("topics")) {
    const std::string phrase = topic.at("label").at(0).get<std::string>();
    // The phrase must follow the opening tag directly, but more text may come after it, as the
    // closing tag is not part of the pattern.
    EXPECT_NE(dom.find("<span class=\"kelvo-name\">" + phrase), std::string::npos) << phrase;
  }
  EXPECT_NE(dom.find("kelvo-selected"), std::string::npos);
  const std::string first =
      overview.at("topics").at(0).at("documents").at(0).at("signature").get<std::string>();
  EXPECT_NE(dom.find(first), std::string::npos);
}

}  // namespace

namespace {

// The CSV rows of `csv` after its header: id -> topic.
std::map<std::string, std::string> CsvTopics(const std::string& csv) {
  std::map<std::string, std::string> topics;
  // Skips the header and its two-byte line end. The loop relies on every row, the last one
  // included, ending the same way.
  size_t at = csv.find("\r\n") + 2;
  while (at < csv.size()) {
    const size_t end = csv.find("\r\n", at);
    const std::string row = csv.substr(at, end - at);
    // The row is taken apart from the right because an id may contain commas itself. In
    // "a,b.txt,3,0.5" the last comma is at 9 and the one before at 7, which leaves the id
    // "a,b.txt" and the topic "3".
    const size_t last = row.rfind(',');
    const size_t middle = row.rfind(',', last - 1);
    topics[row.substr(0, middle)] = row.substr(middle + 1, last - middle - 1);
    at = end + 2;
  }
  return topics;
}

TEST(OverviewTool, SavedModelAssignsTheInputsToTheRunsTopicsInEveryFormat) {
  kelvo_test::TempWorkdir dir;
  const std::string model = dir.path() + "/sample.model";
  // One run both prints the topics and saves the model, so the two describe the same grouping.
  const ChildResult run =
      Tool({"--overview", "--topics", "6", "--format", "csv", "--save-model", model, kSample});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("id,topic,score\r\n", 0), 0u);
  const std::map<std::string, std::string> ran = CsvTopics(run.out);
  // The map keeps one entry per id, so 39 entries also mean that no two documents share an id.
  ASSERT_EQ(ran.size(), 39u) << run.out;

  const ChildResult csv = Tool({"--assign", model, "--format", "csv", kSample});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::map<std::string, std::string> assigned = CsvTopics(csv.out);
  ASSERT_EQ(assigned.size(), ran.size());
  size_t same = 0;
  // Adds 1 for each document that gets the same topic again. An id missing from the assignment
  // throws here instead of counting as a difference.
  for (const auto& [id, topic] : ran) same += assigned.at(id) == topic;
  // Multiplied out to avoid rounding down: 39 * 95 is 3705, so 38 documents must agree and one may
  // differ. Dividing first would have let 37 pass.
  EXPECT_GE(same * 100, ran.size() * 95) << csv.out;

  const ChildResult json = Tool({"--assign", model, "--format", "json", kSample});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json placed = nlohmann::json::parse(json.out);
  EXPECT_EQ(placed.at("documents").size(), 39u);
  for (const auto& d : placed.at("documents")) {
    // The JSON view must give the number that the CSV view gave for the same id, so the formats
    // are checked against each other and not just against the run.
    EXPECT_EQ(std::to_string(d.at("topic").get<int>()), assigned.at(d.at("id")));
    EXPECT_FALSE(d.at("preview").get<std::string>().empty());
  }
  const ChildResult text = Tool({"--assign", model, "--format", "text", kSample});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("Overview: ", 0), 0u) << text.out;

  struct Usage {
    std::vector<std::string> args;
    const char* message;
  };
  // The model exists by now, so these failures come from the combination of options and not from
  // the file.
  const Usage usages[] = {
      {{"--assign", model, "--overview", "--format", "json", kSample}, "--assign"},
      {{"--assign", model, "--format", "xml", kSample}, "--assign"},
      {{"--save-model", model, "--format", "json", kSample}, "--save-model needs --overview"},
  };
  for (const Usage& u : usages) {
    const ChildResult r = Tool(u.args);
    EXPECT_EQ(r.status, 2) << u.message;
    EXPECT_NE(r.err.find(u.message), std::string::npos) << r.err;
  }
  const ChildResult missing =
      Tool({"--assign", dir.path() + "/none.model", "--format", "csv", kSample});
  // The options fit together here and only the file is missing, hence a status other than that of
  // the usage errors.
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.err.find("kelvocluster: --assign"), std::string::npos) << missing.err;
}

TEST(OverviewTool, OtherIdsForTheSameLinesGiveTheSameTopics) {
  kelvo_test::TempWorkdir dir;
  // The sample's texts as lines of two files of different names.
  std::string lines;
  for (const char* name : {"ev", "exam", "football", "phone", "stocks", "typhoon"}) {
    for (int i = 1; i <= 7; ++i) {
      const std::string path = kSample + "/" + name + "-0" + std::to_string(i) + ".txt";
      // The topics do not all have seven texts: 42 names are tried for 39 documents, and the gaps
      // are passed over.
      if (access(path.c_str(), R_OK) != 0) continue;
      std::string text = kelvo_test::ReadFile(path);
      // Line breaks inside a text become spaces, as with --lines one text spread over several
      // lines would be read as several documents.
      for (char& c : text) c = c == '\n' || c == '\r' ? ' ' : c;
      lines += text + "\n";
    }
  }
  kelvo_test::WriteFile(dir.path() + "/a.txt", lines);
  // The same bytes under a name with digits and spaces, so the ids are the one thing that differs
  // between the two runs.
  kelvo_test::WriteFile(dir.path() + "/9999 another name.txt", lines);
  std::vector<std::string> byLine[2];
  const std::string files[] = {dir.path() + "/a.txt", dir.path() + "/9999 another name.txt"};
  for (int f = 0; f < 2; ++f) {
    const ChildResult r = Tool({"--lines", "--overview", "--format", "csv", files[f]});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& [id, topic] : CsvTopics(r.out)) {
      // The id ends in a colon and the line number. The last colon is the one sought, since the
      // path may hold others; ":12" gives 12 and is stored at index 11.
      const size_t line = std::stoul(id.substr(id.rfind(':') + 1));
      // Grown as needed, so the rows may arrive in any order.
      if (byLine[f].size() < line) byLine[f].resize(line);
      byLine[f][line - 1] = topic;
    }
  }
  // Makes sure that there is something to compare, as two empty lists would be equal as well.
  ASSERT_GT(byLine[0].size(), 30u);
  EXPECT_EQ(byLine[0], byLine[1]);
}

}  // namespace

namespace {

TEST(OverviewTool, EveryViewShowsTopicDocumentsWithTheirTextAndOnlyLabelledClusters) {
  const ChildResult json = Tool({"--overview", "--max-clusters", "5", "--format", "json", kSample});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json result = nlohmann::json::parse(json.out);
  // Maps each cluster in the output to whether it has a label.
  std::map<long, bool> listed;
  for (const auto& c : result.at("clusters"))
    listed[c.at("id").get<long>()] = !c.at("label").empty();
  for (const auto& t : result.at("overview").at("topics")) {
    // Looking up an id that is not listed inserts it as false, so one check catches both a cluster
    // cut off by the limit of 5 and one listed without a label.
    for (const auto& id : t.at("clusters")) EXPECT_TRUE(listed[id.get<long>()]) << id;
    for (const auto& d : t.at("documents"))
      EXPECT_FALSE(d.at("preview").get<std::string>().empty());
  }
  // The report page carries the same texts (its data is the json view).
  const ChildResult html = Tool({"--max-clusters", "5", "--format", "html", kSample});
  ASSERT_EQ(html.status, 0) << html.err;
  const std::string first =
      result.at("overview").at("topics").at(0).at("documents").at(0).at("preview");
  // Only the first 12 bytes are searched for. They may end within a character, which does no harm
  // because the comparison is by bytes.
  EXPECT_NE(html.out.find(first.substr(0, 12)), std::string::npos);
}

}  // namespace
