// The library's about box (template 129), reached from the main dialog's
// "关于" button: a description of the library with the maker's addresses.
// "确定" opens the support forum and ends the box; Escape and the close
// button end it without opening anything.
#ifndef KELVO_DEMO_SHOWDIALOG_H_
#define KELVO_DEMO_SHOWDIALOG_H_

#include "Resource.h"
#include "platform/Platform.h"

class cShowDialog : public platform::Dialog {
 public:
  enum { IDD = IDD_SHOWDIALOG };

  explicit cShowDialog(platform::Dialog* pParent = nullptr) : platform::Dialog(IDD, pParent) {}

 protected:
  // "确定": opens the support forum's address, then ends with the OK result.
  void OnOK() override;
};

#endif  // KELVO_DEMO_SHOWDIALOG_H_
