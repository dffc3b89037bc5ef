#include "DemoKelvoClusterApp.h"

#include "DemoKelvoClusterDlg.h"
#include "DemoResources.h"
#include "DemoTexts.h"

CDemoKelvoClusterApp::CDemoKelvoClusterApp()
    : platform::Application(KELVO_TEXT_PROGRAM_NAME, DemoResources()) {}

bool CDemoKelvoClusterApp::InitInstance() {
  platform::CommonControlsInit initCtrls;
  initCtrls.size = sizeof(initCtrls);
  initCtrls.classSet = platform::kWin95Classes;
  platform::InitCommonControls(initCtrls);

  platform::Application::InitInstance();

  {
    CDemoKelvoClusterDlg dlg;
    SetMainWindow(&dlg);
    dlg.DoModal();
  }
  SetMainWindow(nullptr);
  // The dialog has ended: end the program instead of running a message loop.
  return false;
}
