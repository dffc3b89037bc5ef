// Whole clustering runs through the main dialog, with the KelvoCluster
// library and the build's default lexicon in a private working directory:
// the result box shows exactly the library's XML with CR LF line ends,
// refused files and a library that does not start show their texts, and the
// worker ends cleanly however the dialog ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CollectTextFiles.h"
#include "DemoKelvoClusterApp.h"
#include "DemoKelvoClusterDlg.h"
#include "DemoTexts.h"
#include "KelvoCluster.h"
#include "LexiconWorkdir.h"
#include "ProgressCounters.h"
#include "ReadResultFile.h"
#include "ReplaceAll.h"
#include "Resource.h"
#include "platform/CodePage.h"
#include "support/RecordingBackend.h"
#include "support/TempFolder.h"

namespace {

using demo_test::RecordingBackend;
using demo_test::TempFolder;

// Six short GB2312 documents on two topics (new phones, snow in the north).
const char* const kDocuments[] = {
    "\xBB\xAA\xCE\xAA\xB7\xA2\xB2\xBC\xD0\xC2\xBF\xEE\xD5\xDB\xB5\xFE\xC6\xC1\xCA\xD6\xBB\xFA\xA3"
    "\xAC\xB5\xE7\xB3\xD8\xD0\xF8\xBA\xBD\xBA\xCD\xC9\xE3\xCF\xF1\xCD\xB7\xB4\xF3\xB7\xF9\xCC\xE1"
    "\xC9\xFD\xA3\xAC\xCA\xDB\xBC\xDB\xD3\xEB\xC9\xCF\xD2\xBB\xB4\xFA\xB3\xD6\xC6\xBD\xA1\xA3",
    "\xD0\xA1\xC3\xD7\xB7\xA2\xB2\xBC\xD0\xC2\xBF\xEE\xCA\xD6\xBB\xFA\xA3\xAC\xC9\xE3\xCF\xF1\xCD"
    "\xB7\xBA\xCD\xB5\xE7\xB3\xD8\xD0\xF8\xBA\xBD\xB3\xC9\xCE\xAA\xD7\xEE\xB4\xF3\xC2\xF4\xB5\xE3"
    "\xA3\xAC\xD5\xDB\xB5\xFE\xC6\xC1\xB0\xE6\xB1\xBE\xCF\xC2\xD4\xC2\xC9\xCF\xCA\xD0\xA1\xA3",
    "\xC6\xC0\xB2\xE2\xCF\xD4\xCA\xBE\xD5\xE2\xBF\xEE\xD5\xDB\xB5\xFE\xC6\xC1\xCA\xD6\xBB\xFA\xB5"
    "\xC4\xB5\xE7\xB3\xD8\xD0\xF8\xBA\xBD\xB1\xED\xCF\xD6\xB3\xF6\xC9\xAB\xA3\xAC\xC9\xE3\xCF\xF1"
    "\xCD\xB7\xD2\xB9\xBE\xB0\xD0\xA7\xB9\xFB\xC3\xF7\xCF\xD4\xCC\xE1\xC9\xFD\xA1\xA3",
    "\xB1\xB1\xB7\xBD\xB5\xD8\xC7\xF8\xD3\xAD\xC0\xB4\xB4\xF3\xB7\xB6\xCE\xA7\xBD\xB5\xD1\xA9\xA3"
    "\xAC\xC6\xF8\xCE\xC2\xD6\xE8\xBD\xB5\xA3\xAC\xB8\xDF\xCB\xD9\xB9\xAB\xC2\xB7\xBD\xBB\xCD\xA8"
    "\xB3\xF6\xD0\xD0\xCA\xDC\xB5\xBD\xD3\xB0\xCF\xEC\xA1\xA3",
    "\xC6\xF8\xCF\xF3\xCC\xA8\xB7\xA2\xB2\xBC\xBA\xAE\xB3\xB1\xD4\xA4\xBE\xAF\xA3\xAC\xB1\xB1\xB7"
    "\xBD\xB5\xD8\xC7\xF8\xC6\xF8\xCE\xC2\xD6\xE8\xBD\xB5\xA3\xAC\xB2\xBF\xB7\xD6\xB8\xDF\xCB\xD9"
    "\xB9\xAB\xC2\xB7\xD2\xF2\xBD\xB5\xD1\xA9\xB7\xE2\xB1\xD5\xA1\xA3",
    "\xBD\xB5\xD1\xA9\xB5\xBC\xD6\xC2\xB1\xB1\xB7\xBD\xB6\xE0\xB5\xD8\xBD\xBB\xCD\xA8\xB3\xF6\xD0"
    "\xD0\xB2\xBB\xB1\xE3\xA3\xAC\xC6\xF8\xCF\xF3\xCC\xA8\xCC\xE1\xD0\xD1\xCA\xD0\xC3\xF1\xD7\xA2"
    "\xD2\xE2\xB7\xC0\xBA\xAE\xB1\xA3\xC5\xAF\xA1\xA3",
};

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class ClusterRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!demo_test::DefaultLexiconExists()) GTEST_SKIP() << "no default lexicon in the build";
    demo_test::LinkDefaultLexicon(work.path());
  }

  void WriteCorpus(const std::string& folder) {
    int n = 0;
    for (const char* text : kDocuments) {
      demo_test::WriteBytes(folder + "/doc" + std::to_string(++n) + ".txt", text);
    }
  }

  // What the library itself writes for the files a run of `folder` takes,
  // with the line ends the dialog shows.
  static std::string LibraryResult(const std::string& folder) {
    EXPECT_TRUE(CLUS_Init());
    EXPECT_TRUE(CLUS_SetParameter(1000, 200));
    for (const std::string& path : CollectTextFiles(folder))
      CLUS_AddFile(path.c_str(), path.c_str());
    CLUS_GetLatestResult("./expected.xml");
    CLUS_Exit();
    std::string text = demo_test::ReadBytes("./expected.xml");
    std::remove("./expected.xml");
    ReplaceAll(text, "\n", "\r\n");
    return text;
  }

  // Waits until the run of `dlg` has ended.
  static void WaitForRun(CDemoKelvoClusterDlg& dlg) {
    for (int i = 0; i < 12000 && dlg.m_bRunning; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(dlg.m_bRunning) << "the run did not end";
  }

  // Runs the main dialog on `folder` as a user would: "语料聚类", wait for the
  // end of the run, one tick of the progress timer, "退出". Returns what the
  // run wrote to the standard output.
  std::string RunDialog(CDemoKelvoClusterDlg& dlg, const std::string& folder) {
    dlg.m_strFolder = folder;
    app.SetMainWindow(&dlg);
    backend.onModal = [&](platform::Dialog& d) {
      if (d.TemplateId() != IDD_DEMOKELVOCLUSTER_DIALOG) return;
      d.OnCommand(IDC_BUTTON_CLUSTER);
      WaitForRun(dlg);
      d.OnTimerEvent(1);
      d.OnCommand(platform::kIdOk);
    };
    testing::internal::CaptureStdout();
    dlg.DoModal();
    app.SetMainWindow(nullptr);
    return testing::internal::GetCapturedStdout();
  }

  // Presses "语料聚类" in the main dialog while the user has typed `typed`
  // into the folder box (nothing when null) and the folder chooser answers
  // `chosen` (cancel when null). Returns whether a run started.
  bool PressClusterWith(CDemoKelvoClusterDlg& dlg, const char* typed, const char* chosen) {
    app.SetMainWindow(&dlg);
    backend.folderChosen = chosen != nullptr;
    backend.folderPath = chosen != nullptr ? chosen : "";
    bool started = false;
    backend.onModal = [&](platform::Dialog& d) {
      if (d.TemplateId() != IDD_DEMOKELVOCLUSTER_DIALOG) return;
      if (typed != nullptr) backend.edits[IDC_EDIT_FOLDER] = typed;
      d.OnCommand(IDC_BUTTON_CLUSTER);
      started = dlg.m_bRunning;
      WaitForRun(dlg);
      d.OnCommand(platform::kIdOk);
    };
    testing::internal::CaptureStdout();
    dlg.DoModal();
    testing::internal::GetCapturedStdout();
    app.SetMainWindow(nullptr);
    return started;
  }

  TempFolder work{true};
  TempFolder corpus;
  RecordingBackend backend;
  CDemoKelvoClusterApp app;
};

TEST_F(ClusterRunTest, ShowsTheLibraryResultWithCarriageReturns) {
  WriteCorpus(corpus.path());
  const std::string expected = LibraryResult(corpus.path());
  ASSERT_NE(expected.find("KelvoCluster-Result"), std::string::npos);

  CDemoKelvoClusterDlg dlg;
  const std::string out = RunDialog(dlg, corpus.path());

  EXPECT_EQ(dlg.m_strResult, expected);
  EXPECT_EQ(backend.LatestText(IDD_DEMOKELVOCLUSTER_DIALOG, IDC_EDIT_RESULT), expected);
  EXPECT_EQ(CountOf(dlg.m_strResult, "\n"), CountOf(dlg.m_strResult, "\r\n"));
  EXPECT_EQ(backend.LatestText(IDD_DEMOKELVOCLUSTER_DIALOG, IDC_EDIT_FOLDER), corpus.path());
  EXPECT_EQ(dlg.m_strFolder, corpus.path());
  EXPECT_FALSE(demo_test::Exists(kResultFileName));
  EXPECT_EQ(g_nTotal, 6);
  EXPECT_EQ(g_nProgress, 6);
  EXPECT_EQ(backend.timers[1], 1000u);
  EXPECT_EQ(backend.progress[IDC_PROGRESS], 100);
  EXPECT_EQ(CountOf(out, KELVO_TEXT_LOADING), 1u);
  for (const std::string& path : CollectTextFiles(corpus.path())) {
    EXPECT_NE(dlg.m_strResult.find(path), std::string::npos) << path;  // the signatures
  }
}

TEST_F(ClusterRunTest, AUtf8FolderClustersLikeItsGb2312Original) {
  WriteCorpus(corpus.path());
  const std::string expected = LibraryResult(corpus.path());
  TempFolder utf8;  // the same documents as UTF-8, every other one with a byte-order mark
  int n = 0;
  for (const char* text : kDocuments) {
    const std::string mark = n % 2 != 0 ? "\xEF\xBB\xBF" : "";
    demo_test::WriteBytes(utf8.Join("doc" + std::to_string(++n) + ".txt"),
                          mark + platform::Gb18030ToUtf8(text));
  }
  CDemoKelvoClusterDlg dlg;
  RunDialog(dlg, utf8.path());
  std::string shown = dlg.m_strResult;
  ReplaceAll(shown, utf8.path(), corpus.path());  // both names are equally long
  EXPECT_EQ(shown, expected);
}

TEST_F(ClusterRunTest, AFolderTypedIntoTheBoxOrAskedForIsClustered) {
  WriteCorpus(corpus.path());
  const std::string expected = LibraryResult(corpus.path());
  const std::string folder = corpus.path();
  struct Case {
    const char* typed;   // into the folder box, or nothing
    const char* chosen;  // the chooser's answer when asked, or cancel
    bool asked;          // whether the chooser opened
    bool clustered;
  };
  for (const Case& c :
       {Case{folder.c_str(), nullptr, false, true}, Case{nullptr, folder.c_str(), true, true},
        Case{" ", folder.c_str(), true, true}, Case{nullptr, nullptr, true, false}}) {
    backend.browseCalls.clear();
    backend.messageBoxes.clear();
    CDemoKelvoClusterDlg dlg;
    EXPECT_EQ(PressClusterWith(dlg, c.typed, c.chosen), c.clustered);
    EXPECT_EQ(backend.browseCalls.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(dlg.m_strResult, c.clustered ? expected : "");
    EXPECT_EQ(backend.messageBoxes.size(), c.clustered ? 0u : 1u);  // "未选择文件夹！"
  }
}

TEST_F(ClusterRunTest, AFolderEndingInASeparatorSignsWithDoubledSeparators) {
  WriteCorpus(corpus.path());
  const std::string folder = corpus.path() + "/";
  const std::string expected = LibraryResult(folder);
  CDemoKelvoClusterDlg dlg;
  RunDialog(dlg, folder);
  EXPECT_EQ(dlg.m_strResult, expected);
  EXPECT_NE(dlg.m_strResult.find(corpus.path() + "//doc"), std::string::npos);
}

TEST_F(ClusterRunTest, RefusedFilesShowTheirTextWhileProgressStopsAtNinetyPercent) {
  // Ten files the library refuses: five it cannot open (links to nothing),
  // five of more than 720000 bytes.
  for (int i = 0; i < 5; ++i) {
    std::filesystem::create_symlink(corpus.Join("missing" + std::to_string(i)),
                                    corpus.Join("gone" + std::to_string(i) + ".txt"));
    demo_test::WriteBytes(corpus.Join("huge" + std::to_string(i) + ".txt"),
                          std::string(720001, 'a'));
  }
  std::vector<std::string> refusals;
  std::vector<int> progressAtRefusal;
  backend.onText = [&](const demo_test::TextPush& push) {
    if (push.controlId == IDC_EDIT_RESULT && push.text.rfind(KELVO_TEXT_REFUSED_BEFORE, 0) == 0) {
      refusals.push_back(push.text);
      progressAtRefusal.push_back(g_nProgress);
    }
  };
  CDemoKelvoClusterDlg dlg;
  RunDialog(dlg, corpus.path());

  std::vector<std::string> expected;
  for (const std::string& path : CollectTextFiles(corpus.path())) {
    expected.push_back("the content of " + path + " is null or too long!");
  }
  EXPECT_EQ(refusals, expected);
  EXPECT_EQ(progressAtRefusal, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9}));
  EXPECT_EQ(g_nProgress, 10);
  EXPECT_EQ(backend.progress[IDC_PROGRESS], 100);
  EXPECT_EQ(dlg.m_strResult.rfind(KELVO_TEXT_REFUSED_BEFORE, 0), std::string::npos);  // replaced
}

TEST_F(ClusterRunTest, AFolderWithoutTextFilesAddsNothingAndLeavesTheBarAtZero) {
  demo_test::WriteBytes(corpus.Join("notes.md"), "\xD6\xD0\xCE\xC4");
  const std::string expected = LibraryResult(corpus.path());
  CDemoKelvoClusterDlg dlg;
  const std::string out = RunDialog(dlg, corpus.path());
  EXPECT_EQ(g_nTotal, 0);
  EXPECT_EQ(backend.progress[IDC_PROGRESS], 0);
  EXPECT_EQ(dlg.m_strResult, expected);
  EXPECT_EQ(CountOf(out, KELVO_TEXT_LOADING), 1u);
}

TEST_F(ClusterRunTest, ALibraryThatDoesNotStartShowsTheDownloadAddress) {
  for (const char* name : {"Dict.pdat", "Dict.wordlist", "stop.ung"}) std::remove(name);
  WriteCorpus(corpus.path());
  CDemoKelvoClusterDlg dlg;
  const std::string out = RunDialog(dlg, corpus.path());
  EXPECT_EQ(dlg.m_strResult,
            "KelvoCluster init failed! Please download the new version from "
            "http://www.kelvocluster.org/download");
  EXPECT_EQ(backend.LatestText(IDD_DEMOKELVOCLUSTER_DIALOG, IDC_EDIT_RESULT), dlg.m_strResult);
  EXPECT_EQ(g_nTotal, 0);
  EXPECT_EQ(backend.progress[IDC_PROGRESS], 0);
  EXPECT_EQ(CountOf(out, KELVO_TEXT_LOADING), 0u);
}

TEST_F(ClusterRunTest, ASecondPressDuringARunIsIgnoredAndRunsRepeatAlike) {
  WriteCorpus(corpus.path());
  CDemoKelvoClusterDlg dlg;
  dlg.m_strFolder = corpus.path();
  app.SetMainWindow(&dlg);
  std::vector<std::string> results;
  backend.onModal = [&](platform::Dialog& d) {
    if (d.TemplateId() != IDD_DEMOKELVOCLUSTER_DIALOG) return;
    for (int run = 0; run < 2; ++run) {
      {
        // The worker's first push waits for this lock, so the run is surely
        // still going at the second press.
        platform::InterfaceLock lock;
        d.OnCommand(IDC_BUTTON_CLUSTER);
        d.OnCommand(IDC_BUTTON_CLUSTER);
      }
      WaitForRun(dlg);
      results.push_back(dlg.m_strResult);
    }
    d.OnCommand(platform::kIdOk);
  };
  testing::internal::CaptureStdout();
  dlg.DoModal();
  const std::string out = testing::internal::GetCapturedStdout();
  app.SetMainWindow(nullptr);
  EXPECT_EQ(CountOf(out, KELVO_TEXT_LOADING), 2u);  // one per run, not per press
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0].empty());
  EXPECT_EQ(results[0], results[1]);  // nothing carries over from one run to the next
}

TEST_F(ClusterRunTest, EndingTheDialogDuringARunStopsTheWorkerBetweenFilesAndWaits) {
  for (int i = 0; i < 300; ++i) {
    demo_test::WriteBytes(corpus.Join("f" + std::to_string(i) + ".txt"),
                          kDocuments[i % std::size(kDocuments)]);
  }
  testing::internal::CaptureStdout();
  {
    // This thread holds the interface lock throughout, as the interface
    // thread does: the worker's first push waits until the ending dialog
    // lets the lock go to wait for it, so the dialog has surely ended first.
    platform::InterfaceLock interfaceThread;
    CDemoKelvoClusterDlg dlg;
    dlg.m_strFolder = corpus.path();
    backend.onModal = [&](platform::Dialog& d) {
      d.OnCommand(IDC_BUTTON_CLUSTER);
      d.OnCommand(platform::kIdOk);  // "退出" at once
    };
    dlg.DoModal();
  }  // the dialog waits here for its worker
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_nTotal, 300);
  EXPECT_EQ(g_nProgress, 0);  // no file was added after the end
  EXPECT_FALSE(demo_test::Exists(kResultFileName));
  const std::string log = demo_test::ReadBytes("KelvoCluster.log");
  EXPECT_NE(log.find("KelvoCluster exit!"), std::string::npos) << log;
  // The library was left released: it starts again.
  EXPECT_TRUE(CLUS_Init());
  CLUS_Exit();
}

// The program started in a folder without the lexicon finds it (here by
// KELVO_LEXICON), runs the library in a private folder, clusters a folder
// typed relative to where it started, and leaves that folder as it was.
TEST(ProgramStartTest, RunsWithTheLexiconFoundElsewhereAndLeavesNothingBehind) {
  if (!demo_test::DefaultLexiconExists()) GTEST_SKIP() << "no default lexicon in the build";
  TempFolder start(true);
  std::filesystem::create_directory(start.Join("corpus"));
  int n = 0;
  for (const char* text : kDocuments) {
    demo_test::WriteBytes(start.Join("corpus/doc" + std::to_string(++n) + ".txt"), text);
  }
  setenv("KELVO_LEXICON", KELVO_LEXICON_DIR, 1);
  RecordingBackend backend;
  CDemoKelvoClusterApp app;
  std::string result;
  std::string runFolder;
  backend.onModal = [&](platform::Dialog& d) {
    if (d.TemplateId() != IDD_DEMOKELVOCLUSTER_DIALOG) return;
    auto& dlg = static_cast<CDemoKelvoClusterDlg&>(d);
    runFolder = std::filesystem::current_path().string();
    backend.edits[IDC_EDIT_FOLDER] = "corpus";
    d.OnCommand(IDC_BUTTON_CLUSTER);
    for (int i = 0; i < 12000 && dlg.m_bRunning; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result = dlg.m_strResult;
    d.OnCommand(platform::kIdOk);
  };
  testing::internal::CaptureStdout();
  EXPECT_FALSE(app.InitInstance());
  testing::internal::GetCapturedStdout();
  unsetenv("KELVO_LEXICON");

  EXPECT_NE(result.find("<clus id="), std::string::npos) << result;
  EXPECT_NE(result.find(start.Join("corpus/doc")), std::string::npos) << result;
  EXPECT_NE(runFolder, start.path());
  EXPECT_FALSE(demo_test::Exists(runFolder));  // the private folder is gone
  EXPECT_EQ(std::filesystem::current_path().string(), start.path());
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(start.path())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"corpus"});
}

}  // namespace
