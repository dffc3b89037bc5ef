// The Win32 backend of the platform layer: dialogs through the dialog
// manager from the program's resources, message boxes, the shell's folder
// chooser and the common controls. Texts are in the system's ANSI code page
// (936 on a Chinese Windows) and pass to the "A" functions as they are.
#ifndef KELVO_DEMO_PLATFORM_WIN32_WIN32BACKEND_H_
#define KELVO_DEMO_PLATFORM_WIN32_WIN32BACKEND_H_

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <mutex>

#include "platform/Backend.h"

namespace platform {

class Win32Backend final : public Backend {
 public:
  // Makes the calling thread the interface thread.
  Win32Backend();

  void Lock() override;
  void Unlock() override;
  bool InitCommonControls(unsigned classSet) override;
  std::unique_ptr<DialogWindow> CreateDialogWindow(Dialog& dialog,
                                                   const DialogTemplate& dialogTemplate,
                                                   DialogWindow* owner) override;
  void RunModal(DialogWindow& window) override;
  int MessageBox(DialogWindow* owner, const std::string& text, const std::string& caption,
                 unsigned type) override;
  bool BrowseForFolder(DialogWindow* owner, const std::string& title, unsigned flags,
                       std::string& path) override;
  void GetSystemIconSize(int& width, int& height) override;

 private:
  std::recursive_mutex mutex_;  // the interface lock
  DWORD interfaceThread_;
};

// The icon handle of an icon resource of the program, or nullptr.
HICON LoadProgramIcon(const IconResource* icon);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_WIN32_WIN32BACKEND_H_
