// The file list of a run: "*.txt" entries directly in the folder, in the
// listing's order, without dot entries and folders, joined with the path
// separator as given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CollectTextFiles.h"
#include "platform/FileListing.h"
#include "platform/WildcardMatch.h"
#include "support/TempFolder.h"

namespace {

using demo_test::TempFolder;
using demo_test::WriteBytes;

// Works on a copy, so the caller's list keeps its order. The comparison goes by bytes, which puts
// capitals ahead of small letters: "B.TXT" comes before "a.txt".
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Every name the listing returns for "*.txt", in its order.
std::vector<platform::FileEntry> ListAll(const std::string& pattern) {
  // FindFirst already fills the entry with the first match, so the loop stores it before asking
  // for the next one; testing FindNext first would lose it. Without a match the list stays empty.
  std::vector<platform::FileEntry> all;
  platform::FileListing listing;
  platform::FileEntry entry;
  if (listing.FindFirst(pattern, entry)) {
    do {
      all.push_back(entry);
    } while (listing.FindNext(entry));
  }
  return all;
}

TEST(WildcardMatch, MatchesNamesAsAListingDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // The last row's names differ by 0x20 in their second byte (D0 and F0), the same distance as
  // between 'A' and 'a'; folding case there would make two different characters match. "*a*b" has
  // to reach the end of the name, so the trailing c of "xxaxxbc" makes it fail.
  const Case cases[] = {
      {"*.txt", "a.txt", true},
      {"*.txt", "A.TXT", true},
      {"*.txt", "b.Txt", true},
      {"*.txt", ".txt", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "a.tx", false},
      {"*.txt", "txt", false},
      {"*.txt", "\xD6\xD0\xCE\xC4.txt", true},
      {"a?c.txt", "abc.TXT", true},
      {"a?c.txt", "ac.txt", false},
      {"*a*b", "xxaxxb", true},
      {"*a*b", "xxaxxbc", false},
      {"*", "", true},
      {"", "", true},
      {"\xD6\xD0", "\xD6\xF0", false},  // bytes above 0x7F are not case-folded
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

class CollectTextFilesTest : public ::testing::Test {
 protected:
  // Builds a folder where six visible files match, among six matching dot files and two names with
  // other endings; the tests below rely on that count of six.
  void SetUp() override {
    // Dot entries between the others, so that some entry follows one of them
    // in whatever order the file system lists.
    for (const char* name : {"a.txt", ".hidden1.txt", "B.TXT", ".hidden2.txt", "c.Txt",
                             ".hidden3.txt", "d.txt", ".hidden4.txt", "e.txt", ".hidden5.txt",
                             "f.txt", ".hidden6.txt", "note.md", "g.txt.bak"}) {
      WriteBytes(folder.Join(name), "x");
    }
    // The name matches "*.txt", so what keeps this entry out of the result is its being a folder,
    // not its name.
    mkdir(folder.Join("sub.txt").c_str(), 0755);  // a folder that matches the pattern
    mkdir(folder.Join("nested").c_str(), 0755);
    // Would turn up in the result if the collection went down into subfolders. The link beside it
    // matches by name but leads to a folder, so it has to be treated as one as well.
    WriteBytes(folder.Join("nested/inner.txt"), "x");
    std::filesystem::create_directory_symlink(folder.Join("nested"), folder.Join("link.txt"));
  }

  TempFolder folder;
};

TEST_F(CollectTextFilesTest, TakesTheTextFilesDirectlyInTheFolder) {
  const std::string prefix = folder.path() + "/";
  // Listed in the byte order Sorted produces, hence "B.TXT" first. The file system's own order is
  // not predictable, so this test compares contents and the next one compares order.
  const std::vector<std::string> expected = {prefix + "B.TXT", prefix + "a.txt", prefix + "c.Txt",
                                             prefix + "d.txt", prefix + "e.txt", prefix + "f.txt"};
  EXPECT_EQ(Sorted(CollectTextFiles(folder.path())), expected);
}

TEST_F(CollectTextFilesTest, KeepsTheListingOrderAndTheEntryAfterADotEntry) {
  // A direct listing of the unchanged folder serves as the reference for the order; filtering it
  // by hand gives what the collection should return.
  const std::vector<platform::FileEntry> all = ListAll(folder.path() + "/*.txt");
  std::vector<std::string> expected;
  int followingDotEntry = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].name[0] == '.' || all[i].isDirectory) continue;
    expected.push_back(folder.path() + "/" + all[i].name);
    // Counts accepted files whose direct predecessor is a dot entry: ".hidden1.txt", "B.TXT",
    // ".hidden2.txt", "c.Txt" would give 2. Skipping a dot entry must not swallow its successor,
    // and the check on the count shows that the listing really contained this case.
    if (i > 0 && all[i - 1].name[0] == '.') ++followingDotEntry;
  }
  EXPECT_EQ(CollectTextFiles(folder.path()), expected);  // not re-sorted, nothing passed over
  EXPECT_GT(followingDotEntry, 0) << "no entry followed a dot entry in this listing";
}

TEST_F(CollectTextFilesTest, AFolderEndingInASeparatorGivesDoubledSeparators) {
  const std::vector<std::string> paths = CollectTextFiles(folder.path() + "/");
  // Stops here on a wrong count; with an empty list the loop below would pass without checking
  // anything.
  ASSERT_EQ(paths.size(), 6u);
  for (const std::string& path : paths) {
    EXPECT_EQ(path.rfind(folder.path() + "//", 0), 0u) << path;
  }
}

TEST(CollectTextFiles, MissingFolderGivesNothingAndEmptyFolderTextListsTheRoot) {
  EXPECT_TRUE(CollectTextFiles("/no/such/folder/anywhere").empty());
  // An empty folder text leaves just the separator in front of the name, so the root is listed.
  // Its contents depend on the machine, so the loop checks the form of the paths and may run zero
  // times.
  for (const std::string& path : CollectTextFiles("")) {
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(path.find('/', 1), std::string::npos) << path;  // directly in the root
  }
}

TEST(FileListing, ListsTheWorkingDirectoryWithoutAFolderAndEndsCleanly) {
  // The argument makes the temporary folder the working directory, which a pattern without a
  // folder part refers to.
  TempFolder work(true);
  WriteBytes("only.txt", "x");
  platform::FileListing listing;
  platform::FileEntry entry;
  ASSERT_TRUE(listing.FindFirst("*.TXT", entry));
  EXPECT_EQ(entry.name, "only.txt");
  EXPECT_FALSE(entry.isDirectory);
  EXPECT_FALSE(listing.FindNext(entry));
  EXPECT_FALSE(listing.FindNext(entry));  // still at the end
  // Closing twice must be harmless, a closed listing has no next entry, and the same object can
  // then start another search.
  listing.Close();
  listing.Close();
  EXPECT_FALSE(listing.FindNext(entry));
  EXPECT_FALSE(listing.FindFirst("*.none", entry));
}

}  // namespace
