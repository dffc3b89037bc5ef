// The program's about box (template 100), reached from the main dialog's
// system menu. A plain dialog: "确定", Escape or the close button end it.
#ifndef KELVO_DEMO_ABOUTDLG_H_
#define KELVO_DEMO_ABOUTDLG_H_

#include "Resource.h"
#include "platform/Platform.h"

class CAboutDlg : public platform::Dialog {
 public:
  enum { IDD = IDD_ABOUTBOX };

  explicit CAboutDlg(platform::Dialog* pParent = nullptr) : platform::Dialog(IDD, pParent) {}
};

#endif  // KELVO_DEMO_ABOUTDLG_H_
