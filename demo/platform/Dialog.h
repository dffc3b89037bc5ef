// A modal dialog made from a dialog template. A program derives its dialog
// classes from Dialog and overrides the handlers it needs; DoModal makes the
// window through the backend, runs OnInitDialog and handles events until
// EndDialog. The dialog keeps the texts and progress positions it sets on
// its controls, so that its logic also runs without a window (the built-in
// windowless backend) and after its window is gone.
//
// Threads: every member may be called from any thread; each takes the
// interface lock (see InterfaceLock) for what it touches, and a change made
// from another thread is carried over to the window on the interface thread.
#ifndef KELVO_DEMO_PLATFORM_DIALOG_H_
#define KELVO_DEMO_PLATFORM_DIALOG_H_

#include <map>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/DialogWindow.h"
#include "platform/Resources.h"
#include "platform/SystemMenu.h"

namespace platform {

class DataExchange;
class Dialog;

// A timer procedure: called on the interface thread with the dialog that
// set the timer and the timer's id.
using TimerProc = void (*)(Dialog* dialog, unsigned timerId);

class Dialog {
 public:
  // A dialog on template `templateId` of the current application's
  // resources, owned by `owner` (nullptr for a top-level dialog).
  Dialog(int templateId, Dialog* owner);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Makes the window, runs it modally and returns the result passed to
  // EndDialog; -1 when no window could be made.
  int DoModal();
  // Ends the modal loop with `result`.
  void EndDialog(int result);
  // Data exchange: true moves the controls' texts into the fields, false
  // shows the fields in the controls (DoDataExchange says which is which).
  bool UpdateData(bool saveAndValidate = true);

  // Handlers. The defaults: OnInitDialog shows the fields and returns true
  // (the focus goes to the first control); OnOK takes the controls' texts
  // into the fields and ends with kIdOk; OnCancel ends with kIdCancel;
  // OnCommand sends kIdOk to OnOK and kIdCancel to OnCancel; OnSysCommand
  // turns kScClose into the cancel command; OnPaint paints by default;
  // OnQueryDragIcon gives no icon.
  virtual bool OnInitDialog();
  virtual void DoDataExchange(DataExchange& dx);
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnCommand(int id);
  virtual void OnSysCommand(unsigned command);
  virtual void OnPaint();
  virtual const IconResource* OnQueryDragIcon();

  // Control texts (system code page) and progress bar positions.
  void SetItemText(int id, const std::string& text);
  std::string GetItemText(int id);
  void SetProgressPos(int id, int position);
  int GetProgressPos(int id) const;

  // The system menu; nullptr when the template has none.
  SystemMenu* GetSystemMenu();
  // The window's large or small icon.
  void SetIcon(const IconResource* icon, bool big);
  // Timer `timerId` calling `proc` every `milliseconds` on the interface
  // thread while the window exists; setting it again replaces it.
  void SetTimer(unsigned timerId, unsigned milliseconds, TimerProc proc);
  // Called by backends when timer `timerId` is due.
  void OnTimerEvent(unsigned timerId);

  // Painting helpers for OnPaint (see DialogWindow).
  bool IsIconic() const;
  void GetClientSize(int& width, int& height) const;
  void EraseBackground();
  void DrawIcon(int x, int y, const IconResource* icon);

  // A modal message box owned by this dialog; a null caption is the
  // application's name.
  int MessageBox(const std::string& text, const char* caption = nullptr, unsigned type = kMbOk);

  int TemplateId() const { return templateId_; }
  Dialog* Owner() const { return owner_; }
  // The window while the dialog runs, else nullptr.
  DialogWindow* Window() const { return window_.get(); }
  // True while the window exists.
  bool IsOpen() const;

 private:
  int templateId_;                                     // the template DoModal builds from
  Dialog* owner_;                                      // owning dialog, or nullptr
  std::unique_ptr<DialogWindow> window_;               // while DoModal runs
  int result_ = -1;                                    // what EndDialog was given
  bool hasSystemMenu_ = false;                         // the template asks for one
  SystemMenu systemMenu_;                              // entries of this DoModal
  const IconResource* icons_[2] = {nullptr, nullptr};  // small, large
  std::map<int, std::string> itemTexts_;               // control id -> text last set or read
  std::map<int, int> progress_;                        // progress bar id -> position
  std::map<unsigned, std::pair<unsigned, TimerProc>> timers_;  // id -> period, procedure
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_DIALOG_H_
