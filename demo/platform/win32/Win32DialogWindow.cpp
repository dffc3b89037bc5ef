/*
 * Runs one modal dialog on the dialog manager and passes its messages to a Dialog. RunModal hands
 * `this` to DialogBoxParamA; DialogProc stores it in the window's DWLP_USER slot at WM_INITDIALOG,
 * and from then on DialogProc and TimerProc find the object there. Setters act at once when
 * CanTouchWindow allows it; otherwise they record the change in a pending member, and RequestSync
 * posts kSyncMessage, whose handler runs ApplyPending. Changes recorded before there is a handle
 * wait for OnInitDialog instead. Handlers take the interface lock themselves, because RunModal
 * lets it go for the modal loop.
 */
#include "platform/win32/Win32DialogWindow.h"

#include <commctrl.h>

#include "platform/InterfaceLock.h"
#include "platform/SystemMenu.h"
#include "platform/win32/Win32Backend.h"

namespace platform {

namespace {

// Posted to the window when kept changes wait to be carried over.
constexpr UINT kSyncMessage = WM_APP + 1;

// As the framework does for its dialogs: a dialog that its initialisation
// did not move is centred over its owner, or over the screen's work area.
void CentreWindow(HWND hwnd, HWND owner) {
  RECT window;
  if (!::GetWindowRect(hwnd, &window)) return;
  RECT area;
  if (owner == nullptr || !::GetWindowRect(owner, &area)) {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  }
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // Half the sum of the edges less the width: an owner from 100 to 900 and a dialog 300 wide give
  // x = 350. A dialog 1000 wide over an area from 0 to 800 gives -100, which becomes 0 below.
  int x = (area.left + area.right - width) / 2;
  int y = (area.top + area.bottom - height) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Win32DialogWindow::Win32DialogWindow(Dialog& dialog, int templateId, Win32DialogWindow* owner,
                                     DWORD interfaceThread)
    : dialog_(dialog), templateId_(templateId), owner_(owner), interfaceThread_(interfaceThread) {}

void Win32DialogWindow::RunModal() {
  // The owner's handle is guarded by the lock, so it is read before the next line lets the lock
  // go. Without an owner no window is disabled while the dialog runs.
  const HWND owner = owner_ != nullptr ? owner_->Handle() : nullptr;
  InterfaceUnlockWhileWaiting released;
  ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), owner,
                    &Win32DialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK Win32DialogWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  Win32DialogWindow* window;
  // Some messages, WM_SETFONT for one, arrive before WM_INITDIALOG. DWLP_USER still holds 0 then,
  // so they get the default handling.
  if (message == WM_INITDIALOG) {
    window = reinterpret_cast<Win32DialogWindow*>(lParam);
    ::SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    // RequestSync reads hwnd_ on other threads. Once it is set they may post kSyncMessage, even
    // before OnInitDialog has run; OnInitDialog then applies their changes and the later message
    // finds nothing left to do.
    InterfaceLock lock;
    window->hwnd_ = hwnd;
  } else {
    window = reinterpret_cast<Win32DialogWindow*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
  }
  return window != nullptr ? window->OnMessage(message, wParam, lParam) : FALSE;
}

// Timers are set with this callback, so their ticks come here and not to DialogProc as WM_TIMER.
void CALLBACK Win32DialogWindow::TimerProc(HWND hwnd, UINT, UINT_PTR timerId, DWORD) {
  auto* window = reinterpret_cast<Win32DialogWindow*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
  if (window == nullptr) return;
  InterfaceLock lock;
  window->dialog_.OnTimerEvent(static_cast<unsigned>(timerId));
}

INT_PTR Win32DialogWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      InterfaceLock lock;
      OnInitDialog();
      return TRUE;  // the dialog manager gives the focus to the first control
    }
    case WM_COMMAND: {
      // Buttons, Enter and Escape; not the edit boxes' notifications.
      if (HIWORD(wParam) != BN_CLICKED && lParam != 0) return FALSE;
      InterfaceLock lock;
      dialog_.OnCommand(LOWORD(wParam));
      return TRUE;
    }
    case WM_SYSCOMMAND: {
      const unsigned command = static_cast<unsigned>(wParam);
      InterfaceLock lock;
      // Windows uses the low bits of a system command internally, so both tests compare masked
      // values, while the Dialog gets the command unmasked. Closing is passed to the Dialog as
      // well, and TRUE keeps the dialog manager from turning it into a Cancel command.
      if ((command & kSysCommandMask) != SC_CLOSE && !IsProgramSystemCommand(command)) {
        return FALSE;
      }
      dialog_.OnSysCommand(command);
      return TRUE;
    }
    case WM_PAINT: {
      InterfaceLock lock;
      return OnPaintMessage();
    }
    case WM_QUERYDRAGICON: {
      InterfaceLock lock;
      // WM_QUERYDRAGICON is one of the few messages whose result a dialog procedure returns
      // directly, not through DWLP_MSGRESULT.
      return reinterpret_cast<INT_PTR>(LoadProgramIcon(dialog_.OnQueryDragIcon()));
    }
    case kSyncMessage: {
      InterfaceLock lock;
      // Cleared so that the next kept change posts a message of its own; left set, RequestSync
      // would return early from then on.
      syncPosted_ = false;
      ApplyPending();
      return TRUE;
    }
    case WM_NCDESTROY: {
      InterfaceLock lock;
      // The last message a window gets. With the handle gone, CanTouchWindow is false and later
      // changes are only recorded, not sent to a dead window.
      hwnd_ = nullptr;
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void Win32DialogWindow::OnInitDialog() {
  RECT before{};
  ::GetWindowRect(hwnd_, &before);
  if (SystemMenu* entries = dialog_.GetSystemMenu()) {
    // FALSE asks for this window's own copy of the system menu, so the added entries do not show
    // in other windows.
    if (HMENU menu = ::GetSystemMenu(hwnd_, FALSE)) {
      for (const SystemMenuEntry& entry : entries->Entries()) {
        if (entry.separator) {
          ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else {
          ::AppendMenuA(menu, MF_STRING, entry.command, entry.text.c_str());
        }
      }
    }
  }
  ApplyPending();
  RECT after{};
  ::GetWindowRect(hwnd_, &after);
  // An unchanged top left corner counts as not moved. Child dialogs are left alone, since their
  // position belongs to the parent's layout.
  if (before.left == after.left && before.top == after.top &&
      (::GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD) == 0) {
    CentreWindow(hwnd_, owner_ != nullptr ? owner_->Handle() : nullptr);
  }
}

INT_PTR Win32DialogWindow::OnPaintMessage() {
  painting_ = true;
  dialog_.OnPaint();
  painting_ = false;
  // paintDc_ is set only if OnPaint drew something through BeginPaintOnce. Otherwise BeginPaint
  // was not called, the update region is still invalid, and FALSE lets the dialog manager paint
  // it.
  if (paintDc_ != nullptr) {
    ::EndPaint(hwnd_, &paint_);
    paintDc_ = nullptr;
    return TRUE;
  }
  // Painted by default, or not at all: the dialog manager paints.
  return FALSE;
}

bool Win32DialogWindow::IsProgramSystemCommand(unsigned command) {
  SystemMenu* menu = dialog_.GetSystemMenu();
  if (menu == nullptr) return false;
  for (const SystemMenuEntry& entry : menu->Entries()) {
    if (!entry.separator && (entry.command & kSysCommandMask) == (command & kSysCommandMask)) {
      return true;
    }
  }
  return false;
}

bool Win32DialogWindow::CanTouchWindow() const {
  return hwnd_ != nullptr && ::GetCurrentThreadId() == interfaceThread_;
}

void Win32DialogWindow::RequestSync() {
  if (hwnd_ == nullptr || syncPosted_) return;  // applied when the window is initialised
  // One posted message carries all changes kept until it is handled. If posting fails the flag
  // stays false, so the next change tries again.
  syncPosted_ = ::PostMessageA(hwnd_, kSyncMessage, 0, 0) != FALSE;
}

void Win32DialogWindow::ApplyPending() {
  // Moved to a local map so that the loop does not depend on pendingTexts_ while ApplyText sends
  // messages to the window. The clear() is needed because a moved-from map has no specified
  // content.
  const std::map<int, std::string> texts = std::move(pendingTexts_);
  pendingTexts_.clear();
  for (const auto& [id, text] : texts) ApplyText(id, text);
  for (const auto& [id, position] : pendingProgress_) {
    ::SendDlgItemMessageA(hwnd_, id, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  }
  pendingProgress_.clear();
  for (const auto& [id, milliseconds] : pendingTimers_) {
    ::SetTimer(hwnd_, id, milliseconds, &Win32DialogWindow::TimerProc);
  }
  pendingTimers_.clear();
  for (int big = 0; big < 2; ++big) {
    if (pendingIcons_[big] != nullptr) {
      ::SendMessageA(hwnd_, WM_SETICON, big ? ICON_BIG : ICON_SMALL,
                     reinterpret_cast<LPARAM>(pendingIcons_[big]));
      pendingIcons_[big] = nullptr;
    }
  }
  // Closing comes last, so the other kept changes reach the window before the dialog ends.
  if (closePending_) {
    closePending_ = false;
    ::EndDialog(hwnd_, 0);
  }
}

void Win32DialogWindow::ApplyText(int id, const std::string& text) {
  ::SetDlgItemTextA(hwnd_, id, text.c_str());
  // What the program set is not the user's edit.
  ::SendDlgItemMessageA(hwnd_, id, EM_SETMODIFY, FALSE, 0);
}

void Win32DialogWindow::SetItemText(int id, const std::string& text) {
  if (CanTouchWindow()) {
    pendingTexts_.erase(id);  // an older text from another thread must not win
    ApplyText(id, text);
    return;
  }
  pendingTexts_[id] = text;
  RequestSync();
}

// Returns false and leaves `text` as it was unless the user has changed the control since the
// program last set it. The modify flag is not reset here, so a second call reports the same edit
// again.
bool Win32DialogWindow::GetEditedText(int id, std::string& text) {
  // A text set but not shown yet is the program's, not the user's.
  if (!CanTouchWindow() || pendingTexts_.count(id) != 0) return false;
  const HWND control = ::GetDlgItem(hwnd_, id);
  if (control == nullptr || ::SendMessageA(control, EM_GETMODIFY, 0, 0) == 0) return false;
  const int length = ::GetWindowTextLengthA(control);
  // One byte more than the length, for the terminating NUL: "abc" needs 4. The reported length can
  // exceed what is really copied, so the string is then cut to `copied`.
  std::string edited(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  const int copied = ::GetWindowTextA(control, edited.data(), length + 1);
  edited.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  text = edited;
  return true;
}

void Win32DialogWindow::SetProgressPos(int id, int position) {
  if (CanTouchWindow()) {
    // Drops an older kept position, which a sync still on its way would otherwise set over this
    // newer one; SetTimer and SetIcon do the same.
    pendingProgress_.erase(id);
    ::SendDlgItemMessageA(hwnd_, id, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    return;
  }
  pendingProgress_[id] = position;
  RequestSync();
}

void Win32DialogWindow::SetTimer(unsigned timerId, unsigned milliseconds) {
  if (CanTouchWindow()) {
    pendingTimers_.erase(timerId);
    ::SetTimer(hwnd_, timerId, milliseconds, &Win32DialogWindow::TimerProc);
    return;
  }
  pendingTimers_[timerId] = milliseconds;
  RequestSync();
}

void Win32DialogWindow::SetIcon(const IconResource* icon, bool big) {
  const HICON handle = LoadProgramIcon(icon);
  // An icon that cannot be loaded leaves the present one, and any kept one, in place.
  if (handle == nullptr) return;
  if (CanTouchWindow()) {
    pendingIcons_[big ? 1 : 0] = nullptr;
    ::SendMessageA(hwnd_, WM_SETICON, big ? ICON_BIG : ICON_SMALL,
                   reinterpret_cast<LPARAM>(handle));
    return;
  }
  pendingIcons_[big ? 1 : 0] = handle;
  RequestSync();
}

bool Win32DialogWindow::IsIconic() const { return CanTouchWindow() && ::IsIconic(hwnd_); }

// Gives 0 by 0 when called from another thread or while there is no window.
void Win32DialogWindow::GetClientSize(int& width, int& height) const {
  width = height = 0;
  RECT client;
  if (CanTouchWindow() && ::GetClientRect(hwnd_, &client)) {
    width = client.right - client.left;
    height = client.bottom - client.top;
  }
}

void Win32DialogWindow::BeginPaintOnce() {
  // BeginPaint validates the update region, so it runs at most once per WM_PAINT and only inside
  // OnPaint; OnPaintMessage makes the matching EndPaint call. Outside OnPaint paintDc_ stays null
  // and the drawing methods draw nothing.
  if (painting_ && paintDc_ == nullptr && CanTouchWindow()) paintDc_ = ::BeginPaint(hwnd_, &paint_);
}

void Win32DialogWindow::EraseBackground() {
  BeginPaintOnce();
  if (paintDc_ != nullptr) {
    ::SendMessageA(hwnd_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paintDc_), 0);
  }
}

void Win32DialogWindow::DrawIcon(int x, int y, const IconResource* icon) {
  // Painting starts before the icon is checked, so a missing icon still counts as painted and the
  // default painting is skipped.
  BeginPaintOnce();
  const HICON handle = LoadProgramIcon(icon);
  if (paintDc_ != nullptr && handle != nullptr) ::DrawIcon(paintDc_, x, y, handle);
}

// The dialog manager paints when the Dialog's OnPaint drew nothing itself.
void Win32DialogWindow::DefaultPaint() {}

void Win32DialogWindow::Close() {
  // EndDialog only marks the dialog as ended; the window is destroyed after the running handler
  // returns to the modal loop, so a Dialog may still use it after Close.
  if (CanTouchWindow()) {
    closePending_ = false;
    ::EndDialog(hwnd_, 0);
    return;
  }
  closePending_ = true;
  RequestSync();
}

}  // namespace platform
