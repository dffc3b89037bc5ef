// Line ends of the shown result, and reading the result file.
#include <gtest/gtest.h>

#include <string>

#include "ReadResultFile.h"
#include "ReplaceAll.h"
#include "support/TempFolder.h"

namespace {

TEST(ReplaceAll, TurnsEveryLineFeedIntoCarriageReturnLineFeed) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"no line end", "no line end"},
      {"\n", "\r\n"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"a\r\nb", "a\r\r\nb"},  // a pair already there gains a second carriage return
      {"\r", "\r"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    ReplaceAll(text, "\n", "\r\n");
    EXPECT_EQ(text, c.out);
  }
}

TEST(ReplaceAll, SearchesOnAfterEachReplacement) {
  std::string text = "aaa";
  ReplaceAll(text, "a", "aa");  // would never end if it searched the replacement again
  EXPECT_EQ(text, "aaaaaa");
  text = "abc";
  ReplaceAll(text, "", "x");
  EXPECT_EQ(text, "abc");
}

TEST(ReadResultFile, ReadsTheBytesUpToTheFirstNul) {
  demo_test::TempFolder work(true);
  std::string text = "stale";
  ReadResultFile(text);
  EXPECT_EQ(text, "");  // no file
  demo_test::WriteBytes(kResultFileName, "");
  text = "stale";
  ReadResultFile(text);
  EXPECT_EQ(text, "");  // empty file
  demo_test::WriteBytes(kResultFileName, "<a>\xD6\xD0</a>\r\n");
  ReadResultFile(text);
  EXPECT_EQ(text, "<a>\xD6\xD0</a>\r\n");
  demo_test::WriteBytes(kResultFileName, std::string("abc\0def", 7));
  ReadResultFile(text);
  EXPECT_EQ(text, "abc");
}

}  // namespace
