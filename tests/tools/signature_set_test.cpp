// The session's set of signatures: every signature added is found, others
// are not, through the table's growth and after Clear, with signatures that
// differ in one byte only.
#include "SignatureSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvocluster {
namespace {

TEST(SignatureSetTest, FindsWhatWasAddedAndNothingElse) {
  std::vector<std::string> strings;
  SignatureSet set(&strings);
  EXPECT_FALSE(set.Contains(""));
  // Names as folders give them, a repeat number, and the empty signature.
  auto name = [](int i) {
    return "docs/c" + std::to_string(i % 10) + "_" + std::to_string(i) + ".txt";
  };
  constexpr int kCount = 5000;  // several growths of the table
  for (int i = 0; i < kCount; ++i) {
    strings.push_back(name(i));
    set.Add(strings.size() - 1);
    if (i % 500 == 0) {
      for (int j = 0; j <= i; j += 37) EXPECT_TRUE(set.Contains(name(j))) << j;
      EXPECT_FALSE(set.Contains(name(i + 1)));
    }
  }
  strings.push_back("");
  set.Add(strings.size() - 1);
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(set.Contains(name(i))) << i;
    EXPECT_FALSE(set.Contains(name(i) + "#2")) << i;
    EXPECT_FALSE(set.Contains(name(i).substr(1))) << i;
  }
  EXPECT_TRUE(set.Contains(""));
  strings.clear();
  set.Clear();
  EXPECT_FALSE(set.Contains(name(1)));
  EXPECT_FALSE(set.Contains(""));
  strings.push_back(name(1));
  set.Add(0);
  EXPECT_TRUE(set.Contains(name(1)));
  EXPECT_FALSE(set.Contains(name(2)));
}

}  // namespace
}  // namespace kelvocluster
