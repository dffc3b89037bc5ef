// Hostile use of the C interface under the normal test build: the call
// sequences that the interface fuzz target keeps (its seeds and every input
// it once failed on), replayed through the same harness; lexicon files that
// are not what their names say; and a lexicon triple whose files do not
// belong together.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "InterfaceFixture.h"
#include "fuzz/InterfaceCallsHarness.h"
#include "fuzz/ReplayInputs.h"
#include "fuzz/ResultFileCheck.h"

namespace kelvo_test {
namespace {

namespace fs = std::filesystem;

TEST(InterfaceHostileInputs, InterfaceCallsSavedInputs) {
  if (!kelvo_fuzz::DefaultLexiconPresent()) GTEST_SKIP() << "no default lexicon";
  kelvo_fuzz::InterfaceSession session(true);
  EXPECT_GT(kelvo_fuzz::ReplaySavedInputs("interface_calls", kelvo_fuzz::FuzzInterfaceCalls), 0u);
}

// The same sequences, and those of the fuzz target that uses it, against the
// small fixed lexicon, where most text is unknown to the dictionary and
// several words are stop words.
TEST(InterfaceHostileInputs, InterfaceCallsSavedInputsWithTheFixedLexicon) {
  kelvo_fuzz::InterfaceSession session(false);
  EXPECT_GT(kelvo_fuzz::ReplaySavedInputs("interface_calls", kelvo_fuzz::FuzzInterfaceCalls), 0u);
  EXPECT_GT(kelvo_fuzz::ReplaySavedInputs("interface_calls_fixed", kelvo_fuzz::FuzzInterfaceCalls),
            0u);
}

using InterfaceHostileFiles = InterfaceTest;

// Every lexicon file replaced in turn by something that is not a lexicon
// file: CLUS_Init fails with that file's message in the log, the library
// refuses work cleanly, and once the file is back it initialises again.
TEST_F(InterfaceHostileFiles, ForeignLexiconFilesFailInitCleanly) {
  if (!kelvo_fuzz::DefaultLexiconPresent()) GTEST_SKIP() << "no default lexicon";
  struct Replacement {
    const char* what;
    void (*make)(const std::string& name);
  };
  const Replacement replacements[] = {
      {"a directory", [](const std::string& name) { fs::create_directory(name); }},
      {"a dangling link", [](const std::string& name) { fs::create_symlink("nowhere", name); }},
      {"an empty file", [](const std::string& name) { WriteFile(name, ""); }},
      {"another lexicon file",
       [](const std::string& name) {
         fs::copy_file(DefaultLexiconDir() + (name == "stop.ung" ? "/Dict.wordlist" : "/stop.ung"),
                       name);
       }},
      {"text", [](const std::string& name) { WriteFile(name, std::string(300000, 'x')); }},
      // Neither may be waited on or read without end.
      {"a pipe", [](const std::string& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); }},
      {"a link to /dev/zero",
       [](const std::string& name) { fs::create_symlink("/dev/zero", name); }},
  };
  for (const char* file : {"Dict.pdat", "Dict.wordlist", "stop.ung"}) {
    for (const Replacement& r : replacements) {
      SCOPED_TRACE(std::string(file) + " is " + r.what);
      for (const char* name : {"Dict.pdat", "Dict.wordlist", "stop.ung"}) {
        if (name != std::string(file)) fs::create_symlink(DefaultLexiconDir() + "/" + name, name);
      }
      r.make(file);
      EXPECT_FALSE(CLUS_Init());
      EXPECT_EQ(LogText(), std::string(file) + " init failed!");
      EXPECT_STREQ(CLUS_GetLastErrMsg(), "");
      EXPECT_FALSE(CLUS_AddContent("\xD6\xD0\xB9\xFA", "1"));
      EXPECT_FALSE(CLUS_GetLatestResult("r.xml"));
      CLUS_CleanData();
      CLUS_Exit();
      for (const char* name : {"Dict.pdat", "Dict.wordlist", "stop.ung"}) fs::remove_all(name);
    }
  }
  workdir_->LinkDefaultLexicon();
  EXPECT_TRUE(CLUS_Init()) << LogText();
}

// CLUS_AddFile of things that are not regular files, or are far too large:
// each is refused at once with a message, and the run goes on.
TEST_F(InterfaceHostileFiles, AddFileRefusesWhatIsNoTextFile) {
  InitWithDefaultLexicon();
  struct Input {
    const char* what;
    void (*make)();
    const char* message;
  };
  const Input inputs[] = {
      {"a pipe without a writer", [] { ASSERT_EQ(::mkfifo("input", 0600), 0); },
       "file input open failed!"},
      {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "input"); },
       "file input open failed!"},
      {"a link to /dev/urandom", [] { fs::create_symlink("/dev/urandom", "input"); },
       "file input open failed!"},
      {"a directory", [] { fs::create_directory("input"); }, "file input open failed!"},
      // 2 GB of holes: refused by its size, without being read.
      {"a sparse 2 GB file",
       [] {
         WriteFile("input", "");
         fs::resize_file("input", uintmax_t{2} << 30);
       },
       "the content of sig is too huge!"},
  };
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.what);
    input.make();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CLUS_AddFile("input", "sig"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_STREQ(CLUS_GetLastErrMsg(), input.message);
    EXPECT_EQ(LogText(), input.message);
    fs::remove_all("input");
  }
  // The largest text a file may hold is still read and condensed.
  WriteFile("input", std::string(720000, 'a'));
  EXPECT_TRUE(CLUS_AddFile("input", "largest"));
  EXPECT_TRUE(CLUS_AddContent("\xD6\xD0\xB9\xFA", "after"));
}

// A result path that is no regular file never blocks the call: a pipe that
// nobody reads is refused at once, one with a reader and a device are
// written in place, and a symbolic link stays, its file replaced.
TEST_F(InterfaceHostileFiles, ResultPathThatIsNoRegularFile) {
  InitWithDefaultLexicon();
  for (const char* text : {"\xD7\xE3\xC7\xF2\xB1\xC8\xC8\xFC\xBD\xE1\xCA\xF8",
                           "\xD7\xE3\xC7\xF2\xB1\xC8\xC8\xFC\xBF\xAA\xCA\xBC"}) {
    ASSERT_TRUE(CLUS_AddContent(text, text));
  }
  ASSERT_TRUE(CLUS_GetLatestResult("plain.xml")) << CLUS_GetLastErrMsg();
  const std::string plain = ReadFile("plain.xml");
  int reader = -1;
  struct Target {
    const char* what;
    std::function<void()> make;
    bool written;
    std::function<std::string()> read;  // what reached the reader
  };
  const Target targets[] = {
      {"a pipe nobody reads", [] { ASSERT_EQ(::mkfifo("result", 0600), 0); }, false, nullptr},
      {"a pipe with a reader",
       [&] {
         ASSERT_EQ(::mkfifo("result", 0600), 0);
         reader = ::open("result", O_RDONLY | O_NONBLOCK);
         ASSERT_GE(reader, 0);
       },
       true,
       [&] {
         std::string got(1 << 16, '\0');  // the result fits the pipe's buffer
         const ssize_t n = ::read(reader, &got[0], got.size());
         ::close(reader);
         got.resize(n > 0 ? static_cast<size_t>(n) : 0);
         return got;
       }},
      {"a device", [] { fs::create_symlink("/dev/null", "result"); }, true, nullptr},
      {"a link to a file",
       [] {
         WriteFile("target.xml", "old");
         fs::create_symlink("target.xml", "result");
       },
       true,
       [] {
         EXPECT_TRUE(fs::is_symlink("result"));
         return ReadFile("target.xml");
       }},
  };
  for (const Target& target : targets) {
    SCOPED_TRACE(target.what);
    target.make();
    EXPECT_EQ(CLUS_GetLatestResult("result"), target.written);
    if (!target.written) {
      EXPECT_STREQ(CLUS_GetLastErrMsg(), "result file result open failed!");
    }
    if (target.read) {
      EXPECT_EQ(target.read(), plain);
    }
    fs::remove_all("result");
  }
}

// A triple made of two lexicons (the default trie, the fixed word list and
// class table) loads, since nothing checks that the files match: word ids
// beyond the short word list have no text and class 0. Clustering must
// still work and write a well-formed result.
TEST_F(InterfaceHostileFiles, MismatchedLexiconTripleStillGivesAWellFormedResult) {
  if (!kelvo_fuzz::DefaultLexiconPresent()) GTEST_SKIP() << "no default lexicon";
  kelvo_fuzz::WriteFixedLexicon(".");
  fs::remove("Dict.pdat");
  fs::create_symlink(DefaultLexiconDir() + "/Dict.pdat", "Dict.pdat");
  ASSERT_TRUE(CLUS_Init()) << LogText();
  const char* texts[] = {
      "\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1\xD2\xF8\xD0\xD0\xB7\xA2\xB2\xBC\xC1\xCB\xD0\xC2\xB5\xC4"
      "\xBB\xE3\xC2\xCA\xD5\xFE\xB2\xDF",
      "\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1\xD2\xF8\xD0\xD0\xB5\xF7\xD5\xFB\xBB\xE3\xC2\xCA",
      "\xC8\xCB\xC3\xF1\xD2\xF8\xD0\xD0\xBB\xE3\xC2\xCA\xD5\xFE\xB2\xDF\xB5\xF7\xD5\xFB",
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(CLUS_AddContent(texts[i], std::to_string(round * 3 + i + 1).c_str()));
    }
  }
  ASSERT_TRUE(CLUS_AddContent(std::string(5000, 'a').append(texts[0]).c_str(), "long"));
  ASSERT_TRUE(CLUS_GetLatestResult("r.xml"));
  kelvo_fuzz::ResultFile result;
  std::string error;
  EXPECT_TRUE(kelvo_fuzz::ParseResultFile(ReadFile("r.xml"), &result, &error)) << error;
}

}  // namespace
}  // namespace kelvo_test
