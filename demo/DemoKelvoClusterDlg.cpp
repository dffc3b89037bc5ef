/*
 * Runs the dialog's side of a clustering run. The button handler takes the folder into the fields
 * and starts ClusterThreadProc with the dialog as its argument; the worker shows its result
 * through m_strResult and UpdateData, then clears m_bRunning, which lets the next run start. The
 * two threads share atomic flags, and the worker touches the text fields only under the interface
 * lock.
 */
#include "DemoKelvoClusterDlg.h"

#include "AboutDlg.h"
#include "DemoTexts.h"
#include "ProgressCounters.h"
#include "ShowDialog.h"

namespace {

constexpr unsigned kProgressTimerId = 1;
constexpr unsigned kProgressTimerPeriod = 1000;  // milliseconds
constexpr std::size_t kFolderPathCapacity = 512;

}  // namespace

CDemoKelvoClusterDlg::CDemoKelvoClusterDlg(platform::Dialog* pParent)
    : platform::Dialog(IDD, pParent),
      m_hIcon(platform::Application::Current() != nullptr
                  ? platform::Application::Current()->LoadIcon(IDR_MAINFRAME)
                  : nullptr),
      m_bRunning(false),
      m_bStopRequested(false) {}

CDemoKelvoClusterDlg::~CDemoKelvoClusterDlg() {
  // The worker holds a pointer to this dialog, so it must end before the members are destroyed.
  // The flag is set first because the worker reads it before each file and once more after the
  // loop, which keeps the wait short.
  m_bStopRequested = true;
  m_worker.Wait();
}

void CDemoKelvoClusterDlg::DoDataExchange(platform::DataExchange& dx) {
  platform::Dialog::DoDataExchange(dx);
  platform::ExchangeText(dx, IDC_EDIT_FOLDER, m_strFolder);
  platform::ExchangeText(dx, IDC_EDIT_RESULT, m_strResult);
}

bool CDemoKelvoClusterDlg::OnInitDialog() {
  platform::Dialog::OnInitDialog();

  // The about entry in the system menu.
  platform::SystemMenu* pSysMenu = GetSystemMenu();
  if (pSysMenu != nullptr) {
    const platform::Application* app = platform::Application::Current();
    const std::string strAboutMenu = app != nullptr ? app->LoadString(IDS_ABOUTBOX) : "";
    if (!strAboutMenu.empty()) {
      pSysMenu->AppendSeparator();
      pSysMenu->AppendEntry(IDM_ABOUTBOX, strAboutMenu);
    }
  }

  SetIcon(m_hIcon, true);
  SetIcon(m_hIcon, false);
  return true;
}

void CDemoKelvoClusterDlg::OnCommand(int id) {
  switch (id) {
    case IDC_BUTTON_BROWSE:
      OnBrowseFolder();
      break;
    case IDC_BUTTON_CLUSTER:
      OnStartClustering();
      break;
    default:
      platform::Dialog::OnCommand(id);
      break;
  }
}

void CDemoKelvoClusterDlg::OnCancel() {
  cShowDialog dlg(this);
  dlg.DoModal();
}

void CDemoKelvoClusterDlg::OnSysCommand(unsigned nID) {
  if ((nID & platform::kSysCommandMask) == IDM_ABOUTBOX) {
    CAboutDlg dlgAbout(this);
    dlgAbout.DoModal();
  } else {
    platform::Dialog::OnSysCommand(nID);
  }
}

void CDemoKelvoClusterDlg::OnPaint() {
  if (IsIconic()) {
    EraseBackground();
    int cxIcon = 0;
    int cyIcon = 0;
    platform::CurrentBackend().GetSystemIconSize(cxIcon, cyIcon);
    int width = 0;
    int height = 0;
    GetClientSize(width, height);
    // Centres the icon and rounds an odd gap up: a client width of 37 and an icon width of 32 give
    // (37 - 32 + 1) / 2 = 3.
    const int x = (width - cxIcon + 1) / 2;
    const int y = (height - cyIcon + 1) / 2;
    DrawIcon(x, y, m_hIcon);
  } else {
    platform::Dialog::OnPaint();
  }
}

const platform::IconResource* CDemoKelvoClusterDlg::OnQueryDragIcon() { return m_hIcon; }

void CDemoKelvoClusterDlg::OnBrowseFolder() {
  std::string path;
  if (platform::BrowseForFolder(this, KELVO_TEXT_CHOOSE_FOLDER,
                                platform::kBrowseReturnOnlyFileSystemDirs |
                                    platform::kBrowseEditBox | platform::kBrowseForComputer,
                                path, kFolderPathCapacity)) {
    platform::InterfaceLock lock;
    m_strFolder = path;
    UpdateData(false);
  } else {
    MessageBox(KELVO_TEXT_NO_FOLDER);
  }
}

void CDemoKelvoClusterDlg::OnStartClustering() {
  if (m_bRunning) return;
  UpdateData(true);  // a folder typed into the box counts
  if (m_strFolder.find_first_not_of(" \t") == std::string::npos) {
    OnBrowseFolder();  // no folder yet: ask for one
    // A chooser that was cancelled leaves the folder blank. Returning before m_bRunning is set
    // means that nothing has to be undone.
    if (m_strFolder.find_first_not_of(" \t") == std::string::npos) return;
  }
  // Set before the thread starts, because the worker clears it: set afterwards, it could overwrite
  // the clear made by a short run and block later starts.
  m_bRunning = true;
  m_bStopRequested = false;
  m_worker.Wait();  // the previous run's thread, done with its work
  m_worker = platform::BeginThread(ClusterThreadProc, this);
  // Without a thread nothing else would clear the busy mark, so it is cleared here.
  if (!m_worker.Joinable()) {
    m_bRunning = false;
    return;
  }
  SetTimer(kProgressTimerId, kProgressTimerPeriod, ProgressTimerProc);
}
