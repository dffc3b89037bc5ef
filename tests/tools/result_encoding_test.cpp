// The result file of kelvocluster parses for every signature byte, in both
// output encodings: files named with each byte 0x01..0xFF (but "/"), a
// Latin-1 name and a UTF-8 name outside GB2312, checked with xmllint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "support/TempWorkdir.h"

namespace fs = std::filesystem;

namespace kelvo_test {
namespace {

// Whether xmllint accepts the file; the number of its <doc> elements.
bool XmlLint(const std::string& path, int* docs) {
  const std::string quoted = "'" + path + "'";
  if (std::system(("xmllint --noout " + quoted + " 2>/dev/null").c_str()) != 0) return false;
  const std::string count = path + ".count";
  if (std::system(("xmllint --xpath 'count(//doc)' " + quoted + " > '" + count + "'").c_str()) != 0)
    return false;
  *docs = std::atoi(ReadFile(count).c_str());
  return true;
}

TEST(KelvoclusterResultEncoding, EverySignatureByteParsesInBothOutputEncodings) {
  if (std::system("xmllint --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xmllint";
  TempWorkdir dir;
  const std::string sample = std::string(KELVO_SOURCE_DIR) + "/examples/sample";
  std::vector<std::string> texts;
  for (const auto& entry : fs::directory_iterator(sample)) texts.push_back(ReadFile(entry.path()));
  ASSERT_FALSE(texts.empty());
  std::vector<std::string> names;
  for (int b = 1; b <= 0xFF; ++b) {
    if (b != '/') names.push_back("s" + std::string(1, static_cast<char>(b)) + ".txt");
  }
  names.push_back("caf\xE9.txt");  // Latin-1
  names.push_back(
      "\xE2\x82\xAC"
      "uro.txt");  // UTF-8 euro sign: GB18030, not GB2312
  fs::create_directory("docs");
  for (size_t i = 0; i < names.size(); ++i) WriteFile("docs/" + names[i], texts[i % texts.size()]);

  fs::create_directory("tmp");
  for (const char* encoding : {"utf-8", "gb2312"}) {
    SCOPED_TRACE(encoding);
    const std::string out = std::string("result-") + encoding + ".xml";
    const ChildResult r = RunChild(KELVOCLUSTER_BIN,
                                   {"-q", "--lexicon", DefaultLexiconDir(), "--max-docs", "1000",
                                    "--output-encoding", encoding, "-o", out, "docs"},
                                   dir.path(), {"TMPDIR=" + dir.path() + "/tmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    int docs = 0;
    EXPECT_TRUE(XmlLint(out, &docs)) << ReadFile(out).substr(0, 300);
    EXPECT_GT(docs, static_cast<int>(names.size()) / 2);
  }
  // Names the tool converted to GB18030 make the library's file say so.
  EXPECT_EQ(ReadFile("result-gb2312.xml").find("encoding=\"GB18030\""), 20u);
}

}  // namespace
}  // namespace kelvo_test
