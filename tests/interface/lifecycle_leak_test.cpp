// The whole lifecycle of the interface, repeated: init, limits, documents
// (short, long enough to be condensed, from a file, refused), result, clean,
// more documents, result, exit, and init again. LeakSanitizer checks at exit
// that nothing was lost (the sanitizer build runs with detect_leaks=1); the
// test itself checks that the heap in use comes back to where it was before
// CLUS_Init after every CLUS_Exit, so nothing is kept either, and that it
// does not creep up from one lifecycle to the next.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "InterfaceFixture.h"
#include "fuzz/ResultFileCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELVO_LEAK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_LEAK_TEST_ASAN 1
#endif
#endif

#if defined(KELVO_LEAK_TEST_ASAN)
// From the sanitizer runtime (declared here: GCC does not install its header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelvo_test {
namespace {

// Bytes of heap in use, or -1 where they cannot be measured.
long long HeapInUse() {
#if defined(KELVO_LEAK_TEST_ASAN)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
#else
  return -1;
#endif
}

using LifecycleLeakTest = InterfaceTest;

// One lifecycle from CLUS_Init to CLUS_Exit.
void RunLifecycle(int round) {
  const std::string short1 =
      "\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1\xD2\xF8\xD0\xD0\xB7\xA2\xB2\xBC\xC1\xCB\xD0\xC2\xB5\xC4"
      "\xBB\xE3\xC2\xCA\xD5\xFE\xB2\xDF";
  const std::string short2 =
      "\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1\xD2\xF8\xD0\xD0\xB5\xF7\xD5\xFB"
      "\xBB\xE3\xC2\xCA";
  std::string long1;
  while (long1.size() < 6000) long1 += short1 + "\xA1\xA3" + short2 + "\xA3\xAC";

  ASSERT_TRUE(CLUS_Init()) << round;
  ASSERT_TRUE(CLUS_SetParameter(3000 + round, 50));
  EXPECT_FALSE(CLUS_SetParameter(0, 1));
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(CLUS_AddContent((i % 2 ? short1 : short2).c_str(), std::to_string(i + 1).c_str()));
  }
  ASSERT_TRUE(CLUS_AddContent(long1.c_str(), "long"));
  WriteFile("doc.txt", short1 + short2);
  ASSERT_TRUE(CLUS_AddFile("doc.txt", "file"));
  EXPECT_FALSE(CLUS_AddFile("missing.txt", "missing"));
  EXPECT_FALSE(CLUS_AddContent(short1.c_str(), nullptr));
  EXPECT_FALSE(CLUS_AddContent(std::string(720001, 'a').c_str(), "huge"));
  ASSERT_TRUE(CLUS_GetLatestResult("r.xml"));
  kelvo_fuzz::ResultFile result;
  std::string error;
  ASSERT_TRUE(kelvo_fuzz::ParseResultFile(ReadFile("r.xml"), &result, &error)) << error;
  EXPECT_FALSE(result.clusters.empty());

  CLUS_CleanData();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(CLUS_AddContent(short1.c_str(), "again"));
  ASSERT_TRUE(CLUS_GetLatestResult("r.xml"));
  EXPECT_FALSE(CLUS_GetLatestResult(""));
  // Documents left unbuilt at exit are released by it.
  ASSERT_TRUE(CLUS_AddContent(short2.c_str(), "unbuilt"));
  CLUS_Exit();
}

TEST_F(LifecycleLeakTest, EveryExitReleasesWhatInitAndTheCallsTook) {
  // One thread: the heap figure of a run with workers moves by tens of KB
  // from run to run (glibc's per-thread arenas, and under the sanitizer the
  // runtime's own per-thread records), which would hide what this test looks
  // for. Leaks with workers are LeakSanitizer's to find, in the threaded
  // intake tests.
  SetThreadCount("1");
  workdir_->LinkDefaultLexicon();
  if (!FileExists(DefaultLexiconDir() + "/Dict.pdat")) GTEST_SKIP() << "no default lexicon";
  const long long before = HeapInUse();
  long long afterFirst = -1;
  for (int round = 0; round < 3; ++round) {
    RunLifecycle(round);
    if (HasFatalFailure()) return;
    const long long after = HeapInUse();
    if (before < 0) continue;
    std::printf("heap in use before CLUS_Init %lld bytes, after CLUS_Exit of round %d %lld\n",
                before, round, after);
    if (round == 0) afterFirst = after;
    // What survives an exit is the library's small static working text (the
    // report's output buffer keeps its capacity); a lexicon is megabytes.
    EXPECT_LT(after - before, 256 * 1024) << "round " << round;
    EXPECT_LE(after, afterFirst + 4096) << "round " << round;
  }
  // Exit on a released library and calls after it hold nothing either.
  CLUS_Exit();
  EXPECT_FALSE(CLUS_AddContent("\xD6\xD0", "after exit"));
  EXPECT_FALSE(CLUS_GetLatestResult("r.xml"));
  CLUS_CleanData();
}

}  // namespace
}  // namespace kelvo_test
