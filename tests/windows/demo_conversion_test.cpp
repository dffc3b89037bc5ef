// The Windows conversion of UTF-8 corpus files (demo/platform/win32/
// CodePageConverter.cpp) gives the GB bytes that the Linux one gives, for the
// characters of GB2312 and GBK (Wine lacks code page 54936 and falls back
// to GBK, so characters beyond GBK are left out here).
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"

namespace {

TEST(Utf8ToGb18030, GivesTheGbBytesWithoutTheByteOrderMark) {
  const struct {
    std::string utf8;
    std::string gb;
  } cases[] = {
      {"\xE4\xB8\xAD\xE6\x96\x87 abc", "\xD6\xD0\xCE\xC4 abc"},      // 中文 abc
      {"\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4"},  // the mark is dropped
      {"\xE9\x95\x95", "\xE9\x46"},                                  // 镕: GBK, not GB2312
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToGb18030(c.utf8), c.gb) << c.utf8;
}

}  // namespace
