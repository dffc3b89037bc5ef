// The main dialog of DemoKelvoCluster (template 102): the user chooses a
// folder, starts a clustering run of its ".txt" files on a worker thread and
// reads the library's XML result in the result box while a one-second timer
// moves the progress bar.
#ifndef KELVO_DEMO_DEMOKELVOCLUSTERDLG_H_
#define KELVO_DEMO_DEMOKELVOCLUSTERDLG_H_

#include <atomic>
#include <string>

#include "Resource.h"
#include "platform/Platform.h"

class CDemoKelvoClusterDlg : public platform::Dialog {
 public:
  enum { IDD = IDD_DEMOKELVOCLUSTER_DIALOG };

  // Loads the program icon; not running, both texts empty.
  explicit CDemoKelvoClusterDlg(platform::Dialog* pParent = nullptr);
  // A run still going is asked to stop after the library call it is in;
  // the dialog waits for it.
  ~CDemoKelvoClusterDlg() override;

  // Button "...": the folder chooser; the chosen folder becomes m_strFolder.
  void OnBrowseFolder();
  // Button "语料聚类": unless a run is going, takes the edit boxes' texts
  // into the fields (so a folder typed into the box is the one clustered),
  // asks for a folder with the chooser when there is none, and starts a run.
  void OnStartClustering();

  const platform::IconResource* m_hIcon;  // the program icon, resource 128
  std::atomic<bool> m_bRunning;           // busy mark: a run is going
  std::string m_strFolder;                // the corpus folder; edit box 1000 (chosen or typed)
  std::string m_strResult;                // what result box 1020 shows
  std::atomic<bool> m_bStopRequested;     // the dialog is going: a run stops between files
  platform::ThreadHandle m_worker;        // the thread of the latest run

 protected:
  void DoDataExchange(platform::DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  // Command 2 ("关于", also Escape and the close button): the library's
  // about box. Only "退出" ends the dialog.
  void OnCancel() override;
  void OnSysCommand(unsigned nID) override;
  void OnPaint() override;
  const platform::IconResource* OnQueryDragIcon() override;
};

// The worker of one run, started by OnStartClustering with the dialog as
// its argument; makes every library call of the run.
void ClusterThreadProc(void* pParam);

#endif  // KELVO_DEMO_DEMOKELVOCLUSTERDLG_H_
