// The lexicon loaders say why a file does not load: the reason tools and
// tests show, beside the engine's fixed "<file> init failed!".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "lexicon/BinaryFile.h"
#include "lexicon/CPDAT.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"
#include "support/TempWorkdir.h"

namespace kelvo_test {
namespace {

std::string Ints(std::initializer_list<int32_t> values) {
  std::string bytes;
  for (int32_t v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
  return bytes;
}

TEST(LoaderReasonsTest, EachRefusalNamesItsCause) {
  TempWorkdir dir;
  struct Case {
    const char* what;
    void (*make)();  // makes "file"
    const char* pdat;
    const char* wordList;
    const char* classes;
  };
  const Case cases[] = {
    {"missing", [] {}, "cannot open: ", "no file", "no file"},
#if !defined(_WIN32)
    {"a pipe", [] { ASSERT_EQ(::mkfifo("file", 0600), 0); }, "not a regular file", "no file",
     "no file"},
    // (Windows refuses to open a directory at all.)
    {"a directory", [] { std::filesystem::create_directory("file"); }, "not a regular file",
     "no file", "no file"},
#endif
    {"short", [] { WriteFile("file", "abc"); }, "shorter than the trie's header",
     "shorter than its header", "shorter than its header"},
    {"negative count",
     [] {
       WriteFile("file", Ints({0, -1, 0, 0}));
     },
     "shorter than the trie's header", "negative word count", "negative word count"},
    {"counts beyond the file",
     [] {
       WriteFile("file", Ints({0, 5, 0, 0}));
     },
     "shorter than the trie's header", "shorter than its offsets",
     "file size does not match its count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    kelvo::CPDAT trie;
    const kelvo::Status pdat = trie.Load("file");
    EXPECT_FALSE(pdat.ok());
    EXPECT_EQ(pdat.error().rfind(c.pdat, 0), 0u) << pdat.error();
    // The word list and the class table are handed the file the engine
    // opened, through the same regular-file opening.
    kelvo::CWordList words;
    const kelvo::Status list = words.Load(kelvo::OpenRegularFileToRead("file", nullptr));
    EXPECT_EQ(list.error(), c.wordList);
    kelvo::CUnigram classes;
    const kelvo::Status table = classes.Load(kelvo::OpenRegularFileToRead("file", nullptr));
    EXPECT_EQ(table.error(), c.classes);
    std::filesystem::remove_all("file");
  }
}

}  // namespace
}  // namespace kelvo_test
