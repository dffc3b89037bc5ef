// The worker of a clustering run: every library call of one run, from
// CLUS_Init to CLUS_Exit, and the result shown in the main dialog.
#include <cstdio>
#include <string>
#include <vector>

#include "AddCorpusFile.h"
#include "CollectTextFiles.h"
#include "DemoKelvoClusterDlg.h"
#include "DemoTexts.h"
#include "KelvoCluster.h"
#include "LexiconWorkdir.h"
#include "ProgressCounters.h"
#include "ReadResultFile.h"
#include "ReplaceAll.h"

namespace {

constexpr int kMaxClusters = 1000;
constexpr int kMaxDocumentsPerCluster = 200;

// m_strResult becomes `text`, and both fields are pushed into the controls.
void ShowResult(CDemoKelvoClusterDlg* pDlg, const std::string& text) {
  platform::InterfaceLock lock;
  pDlg->m_strResult = text;
  pDlg->UpdateData(false);
}

}  // namespace

void ClusterThreadProc(void* pParam) {
  auto* pDlg = static_cast<CDemoKelvoClusterDlg*>(pParam);

  g_nProgress = 0;
  g_nTotal = 0;
  ShowResult(pDlg, std::string());

  if (!CLUS_Init()) {
    ShowResult(pDlg, KELVO_TEXT_INIT_FAILED);
    pDlg->m_bRunning = false;
    return;
  }
  if (!CLUS_SetParameter(kMaxClusters, kMaxDocumentsPerCluster)) {
    pDlg->m_bRunning = false;
    return;
  }

  std::string folder;
  {
    platform::InterfaceLock lock;
    folder = LexiconWorkdir::ResolveFolder(pDlg->m_strFolder);
  }
  const std::vector<std::string> files = CollectTextFiles(folder);
  g_nTotal = static_cast<int32_t>(files.size());

  std::fputs(KELVO_TEXT_LOADING, stdout);
  std::fflush(stdout);

  bool stopped = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (pDlg->m_bStopRequested) {
      stopped = true;
      break;
    }
    AdvanceLoadingProgress();
    if (!AddCorpusFile(files[i])) {
      ShowResult(pDlg, KELVO_TEXT_REFUSED_BEFORE + files[i] + KELVO_TEXT_REFUSED_AFTER);
    }
  }
  if (stopped || pDlg->m_bStopRequested) {
    // The dialog has ended: release the library and leave.
    CLUS_Exit();
    pDlg->m_bRunning = false;
    return;
  }

  CLUS_GetLatestResult(kResultFileName);
  std::string text;
  ReadResultFile(text);
  CLUS_Exit();
  std::remove(kResultFileName);
  ReplaceAll(text, "\n", "\r\n");

  {
    platform::InterfaceLock lock;
    pDlg->m_strResult = text;
    g_nProgress = g_nTotal.load();
    pDlg->UpdateData(false);
  }
  pDlg->m_bRunning = false;
}
