// kelvocluster where operators are unlucky: -o onto a link, a FIFO, a
// device or a folder; file names that are no clean text; an address-space
// limit that makes memory run out part way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "support/Sanitizers.h"
#include "support/TempWorkdir.h"

namespace {

namespace fs = std::filesystem;
using kelvo_test::ChildResult;
using kelvo_test::ReadFile;
using kelvo_test::RunChild;
using kelvo_test::WriteFile;
using json = nlohmann::json;

const std::string kSample = std::string(KELVO_SOURCE_DIR) + "/examples/sample";

ChildResult Tool(std::vector<std::string> args, const std::string& cwd = "") {
  args.insert(args.begin(), {"-q", "--lexicon", kelvo_test::DefaultLexiconDir()});
  return RunChild(KELVOCLUSTER_BIN, args, cwd);
}

// The kind of node at `path`, not following a link.
char Kind(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return '-';
  if (S_ISLNK(st.st_mode)) return 'l';
  if (S_ISFIFO(st.st_mode)) return 'p';
  if (S_ISCHR(st.st_mode)) return 'c';
  if (S_ISDIR(st.st_mode)) return 'd';
  return 'f';
}

TEST(HostileOutput, OutputOntoALinkFifoOrDeviceNeverReplacesTheNode) {
  kelvo_test::TempWorkdir dir;
  const std::string d = dir.path();
  const std::string expected = Tool({"--format", "json", kSample}).out;
  ASSERT_FALSE(expected.empty());
  WriteFile(d + "/real.json", "old");
  fs::create_symlink("real.json", d + "/link.json");
  fs::create_symlink("missing.json", d + "/dangling.json");
  fs::create_directory(d + "/folder");
  fs::create_symlink("folder", d + "/link-to-folder");
  ASSERT_EQ(mkfifo((d + "/pipe").c_str(), 0600), 0);

  struct Case {
    std::string output;  // -o
    int status;          // the tool's exit status
    char kind;           // the node's kind afterwards, as before
  };
  const Case cases[] = {
      {d + "/link.json", 0, 'l'},      {d + "/dangling.json", 2, 'l'}, {d + "/folder", 2, 'd'},
      {d + "/link-to-folder", 2, 'l'}, {"/dev/null", 0, 'c'},
  };
  for (const Case& c : cases) {
    const ChildResult r = Tool({"--format", "json", "-o", c.output, kSample});
    EXPECT_EQ(r.status, c.status) << c.output << ": " << r.err;
    EXPECT_EQ(Kind(c.output), c.kind) << c.output;
    if (c.status != 0) {
      EXPECT_EQ(r.err.rfind("kelvocluster: ", 0), 0u) << r.err;
    }
  }
  EXPECT_EQ(ReadFile(d + "/real.json"), expected) << "the link's file holds the output";
  EXPECT_EQ(Kind(d + "/missing.json"), '-');

  // A FIFO is written through to its reader.
  std::string read;
  std::thread reader([&] { read = ReadFile(d + "/pipe"); });
  const ChildResult r = Tool({"--format", "json", "-o", d + "/pipe", kSample});
  reader.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read, expected);
  EXPECT_EQ(Kind(d + "/pipe"), 'p');
  // Nothing was left beside the targets.
  for (const auto& entry : fs::directory_iterator(d)) {
    EXPECT_EQ(entry.path().filename().string().find(".kelvocluster-"), std::string::npos);
  }
}

TEST(HostileOutput, OddFileNamesAreListedUnderTheDocumentsOwnIdsEverywhere) {
  kelvo_test::TempWorkdir dir;
  std::vector<std::string> texts;
  for (const auto& entry : fs::directory_iterator(kSample)) texts.push_back(ReadFile(entry.path()));
  // Names that are no clean text: noncharacters, a private-use character,
  // Latin-1 bytes (two that turn into the same replacement character),
  // control bytes, a carriage return, markup.
  const std::vector<std::string> names = {
      "a\xEF\xBF\xBE", "a\xEF\xBF\xBF", "a\xEE\x9E\x8D", "l\xE9",  "l\xE8",
      "c\x01\x02",     "c\x1F",         "c\r",           "m<&>\"", "plain",
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string name = names[i % names.size()] + std::to_string(i / names.size()) + ".txt";
    WriteFile(dir.path() + "/" + name, texts[i]);
  }
  const ChildResult r = Tool({"--format", "json", "."}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const json result = json::parse(r.out);
  std::set<std::string> ids;
  for (const json& id : result["unclustered"]) ids.insert(id.get<std::string>());
  for (const json& c : result["clusters"]) {
    for (const json& id : c["documents"]) ids.insert(id.get<std::string>());
  }
  const ChildResult csv = Tool({"--format", "csv", "."}, dir.path());
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::set<std::string> rows;
  const json all = json::parse(Tool({"--overview", "--format", "json", "."}, dir.path()).out);
  for (const json& t : all["overview"]["topics"]) {
    for (const json& d : t["documents"]) rows.insert(d["signature"].get<std::string>());
  }
  for (const json& id : all["overview"]["other"]["documents"]) rows.insert(id.get<std::string>());
  // Every document once, under one id, in the clusters, the unclustered
  // list and the topics alike.
  EXPECT_EQ(rows.size(), texts.size());
  for (const std::string& id : ids) EXPECT_EQ(rows.count(id), 1u) << id;
  size_t csvRows = 0;
  for (size_t at = csv.out.find("\r\n"); at != std::string::npos; at = csv.out.find("\r\n", at + 2))
    ++csvRows;
  EXPECT_EQ(csvRows, texts.size() + 1);
}

TEST(HostileOutput, MemoryRunningOutEndsWithAMessageNeverAnAbort) {
#if defined(KELVO_ADDRESS_SANITIZER) || defined(KELVO_THREAD_SANITIZER)
  GTEST_SKIP() << "a sanitizer's runtime does not run under an address-space limit";
#else
  kelvo_test::TempWorkdir dir;
  const std::string tmp = dir.path() + "/tmp";
  fs::create_directories(tmp);
  for (const char* threads : {"1", "4"}) {
    for (int limit = 30000; limit <= 150000; limit += 8000) {
      const std::string command = "ulimit -v " + std::to_string(limit) + " && exec " +
                                  KELVOCLUSTER_BIN + " -q --threads " + threads +
                                  " --overview --format json --lexicon " +
                                  kelvo_test::DefaultLexiconDir() + " " + kSample;
      const ChildResult r = RunChild("/bin/sh", {"-c", command}, "", {"TMPDIR=" + tmp});
      // 1: a document the library refused for memory is skipped, as any refusal.
      EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 3)
          << limit << " " << threads << ": status " << r.status << ": " << r.err;
      EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
      if (r.status != 0) {
        EXPECT_EQ(r.err.rfind("kelvocluster: ", 0), 0u) << r.err;
      }
      EXPECT_TRUE(fs::is_empty(tmp)) << limit << " " << threads << ": the run left its folder";
    }
  }
#endif
}

}  // namespace
