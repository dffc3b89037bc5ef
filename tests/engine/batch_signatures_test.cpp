// The numbering of a batch's signatures: first arrival order, one number per
// distinct signature however often and in whatever order it comes back,
// through every growth of the table, anew after Clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/BatchSignatures.h"

namespace {

TEST(BatchSignaturesTest, NumbersInFirstArrivalOrderThroughGrowth) {
  kelvo::BatchSignatures signatures;
  // Names that share long prefixes and lengths, the empty one, and bytes of
  // GB2312; each distinct one comes first at position k, then again later.
  std::vector<std::string> names = {"", "a", "\xD7\xE3\xC7\xF2", "doc/0001.txt"};
  for (int k = 0; k < 5000; ++k) names.push_back("corpus/folder/document_" + std::to_string(k));
  for (size_t k = 0; k < names.size(); ++k) {
    ASSERT_EQ(signatures.IdOf(names[k].c_str()), static_cast<int32_t>(k)) << names[k];
    // Asked again at once and some way back: the number it has.
    ASSERT_EQ(signatures.IdOf(names[k].c_str()), static_cast<int32_t>(k));
    ASSERT_EQ(signatures.IdOf(names[k / 2].c_str()), static_cast<int32_t>(k / 2));
  }
  ASSERT_EQ(signatures.size(), static_cast<int32_t>(names.size()));
  for (size_t k = names.size(); k-- > 0;) {
    ASSERT_EQ(signatures.Signature(static_cast<int32_t>(k)), names[k]);
    ASSERT_EQ(signatures.IdOf(names[k].c_str()), static_cast<int32_t>(k));
  }
  EXPECT_EQ(signatures.size(), static_cast<int32_t>(names.size()));

  signatures.Clear();
  EXPECT_EQ(signatures.size(), 0);
  EXPECT_EQ(signatures.IdOf(names[9].c_str()), 0);
  EXPECT_EQ(signatures.IdOf(names[0].c_str()), 1);
  EXPECT_EQ(signatures.IdOf(names[9].c_str()), 0);
  EXPECT_EQ(signatures.Signature(1), "");
}

}  // namespace
