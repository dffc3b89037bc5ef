// The window of one dialog on the Win32 backend: a modal dialog that the
// dialog manager makes from the program's dialog template resource (the
// resource script demo/win32/DemoKelvoCluster.rc) with DialogBoxParam, and
// whose dialog procedure hands the events to the platform's Dialog.
//
// Threads: the window belongs to the interface thread. Every member is
// called with the interface lock held. A change asked for before the dialog
// manager has made the window (during the Dialog's OnInitDialog) or from
// another thread is kept and carried over on the interface thread, when the
// window is initialised or by a message posted to it; so no other thread
// ever waits for the interface thread.
#ifndef KELVO_DEMO_PLATFORM_WIN32_WIN32DIALOGWINDOW_H_
#define KELVO_DEMO_PLATFORM_WIN32_WIN32DIALOGWINDOW_H_

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <map>
#include <string>

#include "platform/Dialog.h"
#include "platform/DialogWindow.h"

namespace platform {

class Win32DialogWindow final : public DialogWindow {
 public:
  // The window of `dialog` on dialog template resource `templateId`, owned
  // by `owner` (nullptr for a top-level window). Nothing is shown before
  // RunModal. `interfaceThread` is the id of the interface thread.
  Win32DialogWindow(Dialog& dialog, int templateId, Win32DialogWindow* owner,
                    DWORD interfaceThread);
  ~Win32DialogWindow() override = default;
  Win32DialogWindow(const Win32DialogWindow&) = delete;
  Win32DialogWindow& operator=(const Win32DialogWindow&) = delete;

  // Makes the window and runs it modally until it is closed; the
  // interface lock is let go while the dialog manager waits for events.
  void RunModal();
  // The window handle while the window exists, else nullptr.
  HWND Handle() const { return hwnd_; }

  void SetItemText(int id, const std::string& text) override;
  bool GetEditedText(int id, std::string& text) override;
  void SetProgressPos(int id, int position) override;
  void SetTimer(unsigned timerId, unsigned milliseconds) override;
  void SetIcon(const IconResource* icon, bool big) override;
  bool IsIconic() const override;
  void GetClientSize(int& width, int& height) const override;
  void EraseBackground() override;
  void DrawIcon(int x, int y, const IconResource* icon) override;
  void DefaultPaint() override;
  void Close() override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static void CALLBACK TimerProc(HWND hwnd, UINT message, UINT_PTR timerId, DWORD time);

  // The dialog procedure's work for this window; the result as a dialog
  // procedure returns it (FALSE: the dialog manager's default handling).
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  INT_PTR OnPaintMessage();
  // True for a system command that the program itself put in the system
  // menu, which the Dialog handles; others get the default handling.
  bool IsProgramSystemCommand(unsigned command);
  // True when the caller may touch the window now: it exists and this is
  // the interface thread.
  bool CanTouchWindow() const;
  // Has the kept changes carried over on the interface thread.
  void RequestSync();
  // Carries the kept changes over to the window (interface thread).
  void ApplyPending();
  void ApplyText(int id, const std::string& text);
  void BeginPaintOnce();

  Dialog& dialog_;
  int templateId_;
  Win32DialogWindow* owner_;
  DWORD interfaceThread_;
  HWND hwnd_ = nullptr;

  // Changes kept until they can be carried over (guarded by the lock).
  std::map<int, std::string> pendingTexts_;
  std::map<int, int> pendingProgress_;
  std::map<unsigned, unsigned> pendingTimers_;  // id -> period, milliseconds
  HICON pendingIcons_[2] = {nullptr, nullptr};  // small, large
  bool closePending_ = false;
  bool syncPosted_ = false;

  // Painting state while the Dialog's OnPaint runs.
  bool painting_ = false;
  HDC paintDc_ = nullptr;
  PAINTSTRUCT paint_{};
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_WIN32_WIN32DIALOGWINDOW_H_
