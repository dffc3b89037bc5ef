// The report page: a self-contained HTML text, drawn by a real headless
// browser into a treemap that names the topics.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "KelvoOverview.h"
#include "SampleCorpus.h"
#include "support/TempWorkdir.h"

namespace {

using kelvo_test::Sample;

// The path of a browser that runs headless, or empty.
std::string FindChromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (kelvo_test::FileExists(path)) return path;
  }
  return std::string();
}

// Runs `command` and returns its standard output.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

TEST(Report, PageIsSelfContainedAndKeepsItsDataInside) {
  // A label or signature that closes the data script must not end it.
  const std::string json =
      "{\"overview\": {\"topicCount\": 1, \"topics\": [{\"id\": 0, \"label\": [\"</script><b>x\"],"
      " \"score\": 0.5, \"size\": 1, \"clusters\": [], \"documents\": [{\"signature\": "
      "\"<!--a\", \"score\": 1.0}]}], \"other\": {\"size\": 0, \"documents\": []}}}";
  const std::string page = kelvo_overview::RenderHtmlReport(json, "T & <b>");
  EXPECT_EQ(page.find("</script><b>"), std::string::npos);
  EXPECT_EQ(page.find("<!--"), std::string::npos);
  EXPECT_NE(page.find("<title>T &amp; &lt;b&gt;</title>"), std::string::npos);
  EXPECT_EQ(page.find("src="), std::string::npos) << "nothing is fetched";
  EXPECT_EQ(page.find("href="), std::string::npos) << "nothing is fetched";
  EXPECT_NE(page.find("KelvoReport"), std::string::npos);
}

TEST(Report, BrowserDrawsTheSampleTopicsByName) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium";
  std::string error;
  auto overview = kelvo_overview::Overview::Open(kelvo_test::DefaultLexiconDir(), &error);
  ASSERT_NE(overview, nullptr) << error;
  kelvo_overview::Result result;
  ASSERT_TRUE(overview->Build(Sample().documents, Sample().clusters, kelvo_overview::Options(),
                              &result, &error))
      << error;
  std::vector<std::string> signatures;
  for (const auto& d : Sample().documents) signatures.push_back(d.signature);
  const std::string overviewJson = kelvo_overview::FormatOverviewJson(result, &signatures);
  kelvo_test::TempWorkdir workdir;
  kelvo_test::WriteFile("report.html",
                        kelvo_overview::RenderHtmlReport("{\"overview\": " + overviewJson + "}",
                                                         "Sample"));
  const std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
  const std::string dom = Capture(
      chromium + " --headless --disable-gpu --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --user-data-dir=" + workdir.path() +
      "/profile" + sandbox + " --dump-dom file://" + workdir.path() + "/report.html 2>/dev/null");
  ASSERT_NE(dom.find("kelvo-treemap"), std::string::npos) << dom.substr(0, 2000);
  // One tile per topic and one for Other when it holds documents, each with
  // the topic's first label phrase (as UTF-8 text in the DOM).
  size_t tiles = 0;
  for (size_t p = dom.find("class=\"kelvo-tile"); p != std::string::npos;
       p = dom.find("class=\"kelvo-tile", p + 1)) {
    ++tiles;
  }
  EXPECT_EQ(tiles, result.topics.size() + (result.other.empty() ? 0 : 1));
  const std::string marker = "\"label\": [\"";
  size_t named = 0;
  for (size_t p = overviewJson.find(marker); p != std::string::npos;
       p = overviewJson.find(marker, p + 1)) {
    const size_t start = p + marker.size();
    const std::string phrase = overviewJson.substr(start, overviewJson.find('"', start) - start);
    EXPECT_NE(dom.find(phrase), std::string::npos) << phrase;
    ++named;
  }
  EXPECT_EQ(named, result.topics.size());
  // The first tile is selected and its documents listed.
  EXPECT_NE(dom.find("kelvo-selected"), std::string::npos);
  EXPECT_NE(dom.find(Sample().documents[result.topics[0].documents[0].document].signature),
            std::string::npos);
}

}  // namespace
