// The report page as text: self-contained, its data kept inside its script
// element (the browser test of the drawn page is in overview_tool_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "KelvoOverview.h"

namespace {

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

}  // namespace
