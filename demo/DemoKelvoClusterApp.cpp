#include "DemoKelvoClusterApp.h"

#include "DemoKelvoClusterDlg.h"
#include "DemoResources.h"
#include "DemoTexts.h"
#include "FindLexicon.h"
#include "LexiconWorkdir.h"

#include <cstdio>
#include <string>

CDemoKelvoClusterApp::CDemoKelvoClusterApp()
    : platform::Application(KELVO_TEXT_PROGRAM_NAME, DemoResources()) {}

bool CDemoKelvoClusterApp::InitInstance() {
  platform::CommonControlsInit initCtrls;
  initCtrls.size = sizeof(initCtrls);
  initCtrls.classSet = platform::kWin95Classes;
  platform::InitCommonControls(initCtrls);

  platform::Application::InitInstance();

  // The library reads its lexicon from the working directory: find the
  // lexicon and run where it is linked in.
  LexiconWorkdir workdir;
  std::string error;
  if (!workdir.Enter(FindLexicon(ThisProgramsLexiconPlaces()), &error)) {
    std::fprintf(stderr, "DemoKelvoCluster: %s\n", error.c_str());
  }
  {
    CDemoKelvoClusterDlg dlg;
    SetMainWindow(&dlg);
    dlg.DoModal();
  }
  SetMainWindow(nullptr);
  // The dialog has ended: end the program instead of running a message loop.
  return false;
}
