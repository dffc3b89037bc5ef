// Listing folders: every kind of entry a folder can hold is taken or left
// out as lstat and stat decide, whether or not the listing tells the type,
// in name order.
#include "InputCollector.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempWorkdir.h"

namespace kelvocluster {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> DisplayPaths(const CollectedInputs& inputs) {
  std::vector<std::string> paths;
  for (const InputFile& file : inputs.files) paths.push_back(file.displayPath);
  return paths;
}

TEST(InputCollectorTest, EachKindOfEntryIsTakenOrLeftOutInNameOrder) {
  kelvo_test::TempWorkdir dir;
  fs::create_directories("in/sub.txt/deeper");
  fs::create_directories("in/other");
  kelvo_test::WriteFile("in/b.txt", "b");
  kelvo_test::WriteFile("in/A.TXT", "a");
  kelvo_test::WriteFile("in/notes.md", "n");
  kelvo_test::WriteFile("in/.hidden.txt", "h");
  kelvo_test::WriteFile("in/sub.txt/c.txt", "c");
  kelvo_test::WriteFile("in/sub.txt/deeper/d.txt", "d");
  kelvo_test::WriteFile("in/other/e.txt", "e");
  ASSERT_EQ(mkfifo("in/fifo.txt", 0600), 0);             // taken: reading refuses it
  fs::create_symlink("b.txt", "in/link-to-file.txt");    // taken
  fs::create_symlink("gone.txt", "in/link-broken.txt");  // taken: reading reports it
  fs::create_symlink("other", "in/link-to-folder.txt");  // left out, even with -r
  fs::create_symlink("other", "in/link-to-folder");      // left out, even with -r
  fs::create_symlink("notes.md", "in/link-to-notes");    // no extension: left out
  const std::string cwd = fs::current_path().string();

  const CollectedInputs flat = CollectInputs({"in"}, false, cwd);
  EXPECT_EQ(DisplayPaths(flat),
            (std::vector<std::string>{"in/A.TXT", "in/b.txt", "in/fifo.txt", "in/link-broken.txt",
                                      "in/link-to-file.txt"}));
  EXPECT_TRUE(flat.problems.empty());
  EXPECT_EQ(flat.files[0].absolutePath, cwd + "/in/A.TXT");

  const CollectedInputs deep = CollectInputs({"in/"}, true, cwd);
  EXPECT_EQ(DisplayPaths(deep),
            (std::vector<std::string>{"in/A.TXT", "in/b.txt", "in/fifo.txt", "in/link-broken.txt",
                                      "in/link-to-file.txt", "in/other/e.txt", "in/sub.txt/c.txt",
                                      "in/sub.txt/deeper/d.txt"}));
  EXPECT_TRUE(deep.problems.empty());
}

}  // namespace
}  // namespace kelvocluster
