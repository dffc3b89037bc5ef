// GB18030 bytes to UTF-8: ASCII copied, two- and four-byte characters
// converted, and a byte that starts no character replaced by U+FFFD with
// the conversion going on after it.
#include <gtest/gtest.h>

#include <string>

#include "base/GbToUtf8.h"

namespace {

TEST(GbToUtf8, ConvertsAndReplacesWhatDoesNotConvert) {
  struct Case {
    const char* what;
    std::string gb;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII", "abc 1-2", "abc 1-2"},
      {"GB2312", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文
      {"four bytes", "\x81\x30\x81\x30", "\xC2\x80"},              // U+0080
      {"a lone lead byte at the end", "a\xD6", "a\xEF\xBF\xBD"},
      {"an invalid pair, then text", std::string("\xFF") + "b\xD6\xD0",
       "\xEF\xBF\xBD"
       "b\xE4\xB8\xAD"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kelvo::GbToUtf8(c.gb), c.utf8) << c.what;
}

}  // namespace
