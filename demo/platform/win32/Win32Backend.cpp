/*
 * Carries out the platform's window services with Win32. Dialogs are passed on to
 * Win32DialogWindow, while message boxes, the folder chooser and icon sizes go straight to system
 * calls. The constructor notes the id of the thread it runs on and every dialog window created
 * receives it. Both system dialogs run under an InterfaceUnlockWhileWaiting, and the owner's
 * handle is fetched before that begins.
 */
#include "platform/win32/Win32Backend.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include "platform/InterfaceLock.h"
#include "platform/win32/Win32DialogWindow.h"

namespace platform {

// MessageBox passes its type to the system and returns the result without translation, so these
// values must agree.
static_assert(kMbOk == MB_OK && kIdOk == IDOK && kIdCancel == IDCANCEL,
              "message box types and results are the system's own values");
// InitCommonControls hands its class set to the system as it is.
static_assert(kWin95Classes == ICC_WIN95_CLASSES, "the Windows 95 control classes");

namespace {

// The folder chooser's path buffer, bytes.
constexpr int kFolderPathSize = 512;

// The cast is unchecked: the window must be a Win32DialogWindow, as CreateDialogWindow makes them.
// A null window gives a null handle, meaning no owner.
HWND HandleOf(DialogWindow* window) {
  return window != nullptr ? static_cast<Win32DialogWindow*>(window)->Handle() : nullptr;
}

// Browse flags, unlike message box types, are translated one by one; a bit not named here is
// dropped.
UINT BrowseInfoFlags(unsigned flags) {
  UINT result = 0;
  if (flags & kBrowseReturnOnlyFileSystemDirs) result |= BIF_RETURNONLYFSDIRS;
  if (flags & kBrowseEditBox) result |= BIF_EDITBOX;
  if (flags & kBrowseForComputer) result |= BIF_BROWSEFORCOMPUTER;
  return result;
}

}  // namespace

HICON LoadProgramIcon(const IconResource* icon) {
  if (icon == nullptr) return nullptr;
  return ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon->id));
}

Win32Backend::Win32Backend() : interfaceThread_(::GetCurrentThreadId()) {}

void Win32Backend::Lock() { mutex_.lock(); }

void Win32Backend::Unlock() { mutex_.unlock(); }

bool Win32Backend::InitCommonControls(unsigned classSet) {
  INITCOMMONCONTROLSEX init;
  init.dwSize = sizeof(init);
  init.dwICC = classSet;
  return ::InitCommonControlsEx(&init) != FALSE;
}

std::unique_ptr<DialogWindow> Win32Backend::CreateDialogWindow(Dialog& dialog,
                                                               const DialogTemplate& dialogTemplate,
                                                               DialogWindow* owner) {
  return std::make_unique<Win32DialogWindow>(
      dialog, dialogTemplate.id, static_cast<Win32DialogWindow*>(owner), interfaceThread_);
}

void Win32Backend::RunModal(DialogWindow& window) {
  static_cast<Win32DialogWindow&>(window).RunModal();
}

int Win32Backend::MessageBox(DialogWindow* owner, const std::string& text,
                             const std::string& caption, unsigned type) {
  const HWND hwnd = HandleOf(owner);
  InterfaceUnlockWhileWaiting released;
  return ::MessageBoxA(hwnd, text.c_str(), caption.c_str(), type);
}

// Writes path only when it returns true; a cancelled choice leaves it as it was.
bool Win32Backend::BrowseForFolder(DialogWindow* owner, const std::string& title, unsigned flags,
                                   std::string& path) {
  char displayName[MAX_PATH] = "";
  BROWSEINFOA info{};
  info.hwndOwner = HandleOf(owner);
  info.pidlRoot = nullptr;  // the desktop
  info.pszDisplayName = displayName;
  info.lpszTitle = title.c_str();
  info.ulFlags = BrowseInfoFlags(flags);
  PIDLIST_ABSOLUTE chosen;
  {
    // The inner block ends this object's life as soon as the chooser returns, before the result is
    // used.
    InterfaceUnlockWhileWaiting released;
    chosen = ::SHBrowseForFolderA(&info);
  }
  if (chosen == nullptr) return false;
  char buffer[kFolderPathSize] = "";
  // The result is kept so that the item list, which the caller of the chooser must free, is
  // released on both outcomes.
  const bool isPath = ::SHGetPathFromIDListA(chosen, buffer) != FALSE;
  ::CoTaskMemFree(chosen);
  // An item outside the file system has no path and is reported like a cancelled choice.
  if (!isPath) return false;
  path = buffer;
  return true;
}

void Win32Backend::GetSystemIconSize(int& width, int& height) {
  width = ::GetSystemMetrics(SM_CXICON);
  height = ::GetSystemMetrics(SM_CYICON);
}

}  // namespace platform
