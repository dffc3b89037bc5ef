// Display conversion of system-code-page texts: GB2312 lines are decoded,
// lines that already are UTF-8 (paths) stay, damaged bytes never crash.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"

namespace {

using platform::Gb18030ToUtf8;
using platform::IsValidGb2312;
using platform::IsValidUtf8;
using platform::SystemTextToUtf8;
using platform::Utf8ToGb18030;

TEST(CodePage, EncodesUtf8ToGb18030WithoutTheByteOrderMark) {
  const struct {
    std::string utf8;
    std::string gb;
  } cases[] = {
      {"中文 abc", "\xD6\xD0\xCE\xC4 abc"},
      {"\xEF\xBB\xBF中文", "\xD6\xD0\xCE\xC4"},  // the mark is dropped
      {"a\xEF\xBB\xBF", "a\x84\x31\x95\x33"},    // only a leading one
      {"镕", "\xE9\x46"},                        // GBK, not GB2312
      {"\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"},  // beyond the BMP, four bytes
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToGb18030(c.utf8), c.gb) << c.utf8;
}

TEST(CodePage, DecodesGb2312Text) {
  EXPECT_EQ(Gb18030ToUtf8("\xD6\xD0\xCE\xC4 abc"), "中文 abc");
  EXPECT_EQ(SystemTextToUtf8("\xBE\xDB\xC0\xE0\xBD\xE1\xB9\xFB"), "聚类结果");
}

TEST(CodePage, KeepsUtf8LinesAndDecodesTheOthersLineByLine) {
  // A result whose signatures are UTF-8 paths while the labels are GB2312.
  const std::string result =
      "<feature>\xCA\xD6\xBB\xFA</feature>\r\n"
      "<doc>/home/\xE7\x94\xA8\xE6\x88\xB7/a.txt</doc>\r\n"
      "\r\n";
  EXPECT_EQ(SystemTextToUtf8(result),
            "<feature>手机</feature>\r\n<doc>/home/用户/a.txt</doc>\r\n\r\n");
}

TEST(CodePage, ALineReadableBothWaysIsTakenAsGb2312) {
  // C4 A3 is 模 in GB2312 and also a well-formed UTF-8 character.
  ASSERT_TRUE(IsValidUtf8("\xC4\xA3"));
  EXPECT_EQ(SystemTextToUtf8("\xC4\xA3"), "模");
}

TEST(CodePage, DamagedBytesBecomeReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  EXPECT_EQ(Gb18030ToUtf8("ab\xB0"), "ab" + replacement);  // a lead byte cut off at the end
  EXPECT_EQ(Gb18030ToUtf8("\xFF"
                          "a"),
            replacement + "a");
  EXPECT_EQ(Gb18030ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
  // A four-byte GB18030 sequence cut off after two bytes: the lead byte is
  // marked, the digit after it is kept.
  EXPECT_EQ(Gb18030ToUtf8("\x81\x30"), replacement + "0");
  EXPECT_TRUE(IsValidUtf8(SystemTextToUtf8("\x81\x30\x81\n\xD6\n\xFE\xFE\xFE")));
}

TEST(CodePage, Utf8Validity) {
  struct Case {
    const char* bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xE4\xB8\xAD", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE4\xB8", false},          // cut off
      {"\x80", false},              // stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(CodePage, Gb2312Validity) {
  EXPECT_TRUE(IsValidGb2312("\xD6\xD0 a \xA1\xA1"));
  EXPECT_FALSE(IsValidGb2312("\xD6"));          // cut off
  EXPECT_FALSE(IsValidGb2312("\x81\x40"));      // GBK, not GB2312
  EXPECT_FALSE(IsValidGb2312("\xE4\xB8\xAD"));  // UTF-8 中
}

}  // namespace
