// The tables that loading derives from the lexicon files for the hot paths:
// the word lengths of CWordList and the stop-word bits of CUnigram. Each
// must agree with what it stands for (strlen of GetWord, GetClass == 1) for
// every id, whatever the file's layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"
#include "support/TempWorkdir.h"

namespace {

std::string Int(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A word-list file from a pool and the offsets of its N texts.
std::string WordListBytes(const std::vector<int32_t>& offsets, const std::string& pool) {
  std::string bytes = Int(0) + Int(static_cast<int32_t>(offsets.size()));
  for (int32_t offset : offsets) bytes += Int(offset);
  bytes += Int(static_cast<int32_t>(pool.size()));  // the N + 1st offset: unused
  return bytes + Int(static_cast<int32_t>(pool.size())) + pool;
}

std::string ClassBytes(const std::vector<int32_t>& classes, int32_t entryN) {
  std::string bytes = Int(0) + Int(static_cast<int32_t>(classes.size())) + Int(0);
  for (int32_t c : classes) bytes += Int(c);
  return bytes + Int(entryN);
}

class LookupTablesTest : public ::testing::Test {
 protected:
  kelvo_test::TempWorkdir dir_;
};

TEST_F(LookupTablesTest, WordLengthsMatchTheTexts) {
  // Texts of 0, 1, 254, 255 and 300 bytes, and ids whose offsets point into
  // the middle of another text or share one text.
  const std::string w254(254, 'a'), w255(255, 'b'), w300(300, 'c');
  const std::string pool = std::string("\0", 1) + "x" + std::string("\0", 1) + w254 +
                           std::string("\0", 1) + w255 + std::string("\0", 1) + w300 +
                           std::string("\0", 1);
  const int32_t empty = 0, x = 1, a = 3, b = a + 255, c = b + 256;
  const std::vector<int32_t> offsets = {empty, x, a, b, c, a + 200, c + 299, c + 44, x, c};
  kelvo_test::WriteFile("w", WordListBytes(offsets, pool));
  kelvo::CWordList list;
  ASSERT_TRUE(list.Load(std::fopen("w", "rb")));
  ASSERT_EQ(list.wordCount(), static_cast<int32_t>(offsets.size()));
  for (int32_t id = 0; id < list.wordCount(); ++id) {
    EXPECT_EQ(list.GetLength(id), std::strlen(list.GetWord(id))) << "id " << id;
  }
  EXPECT_EQ(list.GetLength(2), 254u);
  EXPECT_EQ(list.GetLength(3), 255u);
  EXPECT_EQ(list.GetLength(4), 300u);
  for (int32_t outside : {-1, list.wordCount(), 1 << 30}) EXPECT_EQ(list.GetLength(outside), 0u);

  // A reload replaces the lengths with the new file's.
  kelvo_test::WriteFile("w2", WordListBytes({0}, std::string("yz\0", 3)));
  ASSERT_TRUE(list.Load(std::fopen("w2", "rb")));
  EXPECT_EQ(list.GetLength(0), 2u);
  EXPECT_EQ(list.GetLength(1), 0u);
}

TEST_F(LookupTablesTest, LongTextsSharedByManyIdsLoad) {
  // Every id starts at the same 100000-byte text: lengths are still right.
  const std::string pool = std::string(100000, 'q') + std::string("\0", 1);
  kelvo_test::WriteFile("w", WordListBytes(std::vector<int32_t>(5000, 0), pool));
  kelvo::CWordList list;
  ASSERT_TRUE(list.Load(std::fopen("w", "rb")));
  EXPECT_EQ(list.GetLength(0), 100000u);
  EXPECT_EQ(list.GetLength(4999), 100000u);
}

TEST_F(LookupTablesTest, StopBitsMatchTheClasses) {
  // 130 ids cross two 64-bit words; classes 1 at the edges of each word, and
  // other values (including negative ones and 257, whose low byte is 1)
  // between them. Entry N is 1 but never a class.
  std::vector<int32_t> classes(130, 0);
  for (int32_t id : {0, 1, 63, 64, 65, 127, 128, 129}) classes[static_cast<size_t>(id)] = 1;
  classes[2] = 2;
  classes[3] = -1;
  classes[66] = 257;
  classes[100] = 4;
  kelvo_test::WriteFile("s", ClassBytes(classes, 1));
  kelvo::CUnigram table;
  ASSERT_TRUE(table.Load(std::fopen("s", "rb")));
  for (int32_t id = -2; id <= 131; ++id) {
    EXPECT_EQ(table.IsStopWord(id), table.GetClass(id) == 1) << "id " << id;
  }
  EXPECT_FALSE(table.IsStopWord(130));  // entry N

  // A reload replaces the bits; an empty table has no stop word.
  kelvo_test::WriteFile("s2", ClassBytes({0, 0, 1}, 0));
  ASSERT_TRUE(table.Load(std::fopen("s2", "rb")));
  EXPECT_FALSE(table.IsStopWord(0));
  EXPECT_FALSE(table.IsStopWord(1));
  EXPECT_TRUE(table.IsStopWord(2));
  kelvo_test::WriteFile("s3", ClassBytes({}, 1));
  ASSERT_TRUE(table.Load(std::fopen("s3", "rb")));
  EXPECT_FALSE(table.IsStopWord(0));
  kelvo::CUnigram unloaded;
  EXPECT_FALSE(unloaded.IsStopWord(0));
}

}  // namespace
