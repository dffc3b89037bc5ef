// The dialogs' handlers without a clustering run: the system menu, where
// each command leads, the folder chooser, and the two about boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "AboutDlg.h"
#include "DemoKelvoClusterApp.h"
#include "DemoKelvoClusterDlg.h"
#include "DemoTexts.h"
#include "Resource.h"
#include "ShowDialog.h"
#include "platform/CodePage.h"
#include "support/RecordingBackend.h"
#include "support/TempFolder.h"

namespace {

using demo_test::RecordingBackend;

// The backend is declared before the app, so it is installed before the app is built and stays
// installed until the app is gone. Googletest builds a new fixture for each test, so the recorded
// lists start empty.
class MainDialogTest : public ::testing::Test {
 protected:
  RecordingBackend backend;
  CDemoKelvoClusterApp app;
};

TEST_F(MainDialogTest, InitialisationAddsTheAboutEntryAndShowsTheEmptyFields) {
  CDemoKelvoClusterDlg dlg;
  EXPECT_FALSE(dlg.m_bRunning);
  EXPECT_NE(dlg.m_hIcon, nullptr);
  std::vector<platform::SystemMenuEntry> entries;
  // The script runs inside DoModal, while the dialog is open. A failed ASSERT in a lambda leaves
  // only the lambda, so the menu entries are copied out and checked in the test body, where a
  // failure ends the test.
  backend.onModal = [&](platform::Dialog& d) {
    ASSERT_NE(d.GetSystemMenu(), nullptr);
    entries = d.GetSystemMenu()->Entries();
    d.OnCommand(platform::kIdOk);
  };
  EXPECT_EQ(dlg.DoModal(), platform::kIdOk);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].separator);
  EXPECT_FALSE(entries[1].separator);
  EXPECT_EQ(entries[1].command, static_cast<unsigned>(IDM_ABOUTBOX));
  EXPECT_EQ(platform::SystemTextToUtf8(entries[1].text), "关于 DemoKelvoCluster(&A)...");
  // The first two texts pushed must be the folder and then the result; further pushes are allowed.
  ASSERT_GE(backend.texts.size(), 2u);
  EXPECT_EQ(backend.texts[0].controlId, IDC_EDIT_FOLDER);
  EXPECT_EQ(backend.texts[1].controlId, IDC_EDIT_RESULT);
}

TEST_F(MainDialogTest, CancelAndCloseOpenTheLibraryAboutBoxOnlyOkEnds) {
  CDemoKelvoClusterDlg dlg;
  bool stillOpen = false;
  backend.onModal = [&](platform::Dialog& d) {
    // A dialog opened by a command runs this same script again, nested inside that command.
    // Without this return the about boxes would receive the commands below as well.
    if (d.TemplateId() != IDD_DEMOKELVOCLUSTER_DIALOG) return;  // about boxes end at once
    d.OnCommand(platform::kIdCancel);                           // "关于", also Escape
    d.OnSysCommand(platform::kScClose);                         // the close button
    d.OnSysCommand(IDM_ABOUTBOX);                               // the system-menu entry
    d.OnSysCommand(IDM_ABOUTBOX | 0x0002);  // low four bits are the system's own
    stillOpen = d.IsOpen();
    d.OnCommand(platform::kIdOk);  // "退出"
  };
  EXPECT_EQ(dlg.DoModal(), platform::kIdOk);
  EXPECT_TRUE(stillOpen);
  // A template is recorded before its script runs, so the main dialog comes first. Cancel and
  // close then give the two IDD_SHOWDIALOG entries, and the two system-menu commands the two
  // IDD_ABOUTBOX entries.
  EXPECT_EQ(backend.modalTemplates, (std::vector<int>{IDD_DEMOKELVOCLUSTER_DIALOG, IDD_SHOWDIALOG,
                                                      IDD_SHOWDIALOG, IDD_ABOUTBOX, IDD_ABOUTBOX}));
}

TEST_F(MainDialogTest, NoFolderChosenShowsAMessageAndKeepsTheFolder) {
  CDemoKelvoClusterDlg dlg;
  dlg.m_strFolder = "/kept";
  backend.folderChosen = false;
  // The handler is called without DoModal, so no window has been created; the backend still
  // records the chooser and the message box.
  dlg.OnBrowseFolder();
  EXPECT_EQ(dlg.m_strFolder, "/kept");
  ASSERT_EQ(backend.messageBoxes.size(), 1u);
  EXPECT_EQ(backend.messageBoxes[0].text, KELVO_TEXT_NO_FOLDER);
  EXPECT_EQ(backend.messageBoxes[0].caption, "DemoKelvoCluster");
  ASSERT_EQ(backend.browseCalls.size(), 1u);
  EXPECT_EQ(backend.browseCalls[0].title, KELVO_TEXT_CHOOSE_FOLDER);
  EXPECT_EQ(backend.browseCalls[0].flags, platform::kBrowseReturnOnlyFileSystemDirs |
                                              platform::kBrowseEditBox |
                                              platform::kBrowseForComputer);

  // A path that does not fit the 512-byte buffer counts as none.
  backend.folderChosen = true;
  // The slash and 511 letters make 512 characters, which need 513 bytes with the closing NUL. The
  // longest path that fits therefore has 511 characters.
  backend.folderPath = "/" + std::string(511, 'x');
  dlg.OnBrowseFolder();
  EXPECT_EQ(dlg.m_strFolder, "/kept");
  // The list still holds the message from the first half, so a count of two means that the long
  // path added exactly one.
  EXPECT_EQ(backend.messageBoxes.size(), 2u);
}

TEST_F(MainDialogTest, ChosenFolderBecomesTheFieldAndIsShown) {
  CDemoKelvoClusterDlg dlg;
  backend.onModal = [&](platform::Dialog& d) {
    backend.folderChosen = true;
    backend.folderPath = "/data/corpus";
    d.OnCommand(IDC_BUTTON_BROWSE);
    d.OnCommand(platform::kIdOk);
  };
  dlg.DoModal();
  EXPECT_EQ(dlg.m_strFolder, "/data/corpus");
  // The control may receive several texts during the run, the empty one at the start among them;
  // only the last push is compared.
  EXPECT_EQ(backend.LatestText(IDD_DEMOKELVOCLUSTER_DIALOG, IDC_EDIT_FOLDER), "/data/corpus");
  EXPECT_TRUE(backend.messageBoxes.empty());
}

TEST_F(MainDialogTest, OkTakesTheEditedTextsIntoTheFields) {
  CDemoKelvoClusterDlg dlg;
  backend.onModal = [&](platform::Dialog& d) {
    // The edit is set inside the script because a text that the program puts into the control
    // erases the edit. Set before DoModal, it could be lost when the fields are first shown.
    backend.edits[IDC_EDIT_RESULT] = "typed";
    d.OnCommand(platform::kIdOk);
  };
  dlg.DoModal();
  EXPECT_EQ(dlg.m_strResult, "typed");
}

TEST_F(MainDialogTest, ProgramAboutBoxEndsWithItsButtonEscapeOrClose) {
  struct Case {
    int command;  // sent as a command, or 0 for the close button
    int result;
  };
  // Closing with the close button must give the same result as Escape, so the case marked 0 also
  // expects kIdCancel.
  for (const Case& c :
       {Case{platform::kIdOk, platform::kIdOk}, Case{platform::kIdCancel, platform::kIdCancel},
        Case{0, platform::kIdCancel}}) {
    CAboutDlg about;
    backend.onModal = [&](platform::Dialog& d) {
      if (c.command != 0) {
        d.OnCommand(c.command);
      } else {
        d.OnSysCommand(platform::kScClose);
      }
    };
    EXPECT_EQ(about.DoModal(), c.result);
  }
}

// The library's about box opens the forum address with its button only. A
// stand-in opener on the PATH records the addresses it is given.
TEST_F(MainDialogTest, LibraryAboutBoxOpensTheForumOnlyWithItsButton) {
  demo_test::TempFolder bin;
  const std::string log = bin.Join("opened.txt");
  const std::string opener = bin.Join(platform::kWebOpenerProgram);
  demo_test::WriteBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log + "'\n");
  chmod(opener.c_str(), 0755);
  const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);

  // Together with the close below, three endings are tried against one log, which must hold a
  // single line at the end.
  for (int command : {platform::kIdCancel, platform::kIdOk}) {
    cShowDialog show;
    backend.onModal = [&](platform::Dialog& d) { d.OnCommand(command); };
    EXPECT_EQ(show.DoModal(), command);
  }
  cShowDialog closed;
  backend.onModal = [&](platform::Dialog& d) { d.OnSysCommand(platform::kScClose); };
  EXPECT_EQ(closed.DoModal(), platform::kIdCancel);

  // The opener may still be running after DoModal returns, so the log is polled for up to 500
  // times 10 ms, about five seconds, and the wait ends as soon as something is written.
  for (int i = 0; i < 500 && demo_test::ReadBytes(log).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // room for a wrong second call
  // PATH belongs to the whole process, so it is put back before the check for the tests that run
  // later.
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(demo_test::ReadBytes(log), "http://www.kelvocluster.org/forum\n");
}

}  // namespace
