// The window system under the platform layer. A program's entry installs
// one backend (the FLTK one on X11); without one, the layer works with a
// backend that makes no windows, so that dialog logic runs without a display
// (modal dialogs return at once, message boxes go to the standard error).
#ifndef KELVO_DEMO_PLATFORM_BACKEND_H_
#define KELVO_DEMO_PLATFORM_BACKEND_H_

#include <memory>
#include <string>

#include "platform/DialogWindow.h"
#include "platform/Resources.h"

namespace platform {

class Dialog;

// Message box types and the results of dialogs and message boxes.
constexpr unsigned kMbOk = 0;  // one OK button
constexpr int kIdOk = 1;       // the OK command / result
constexpr int kIdCancel = 2;   // the cancel command / result

// Folder chooser settings.
enum BrowseFlags : unsigned {
  kBrowseReturnOnlyFileSystemDirs = 1u << 0,  // accept only folders of the file system
  kBrowseEditBox = 1u << 1,                   // offer a field to type a folder name
  kBrowseForComputer = 1u << 2,               // show computers too (network roots)
};

// Control class sets to register before dialogs are made.
constexpr unsigned kWin95Classes = 0xFF;

class Backend {
 public:
  virtual ~Backend() = default;

  // The interface lock (see InterfaceLock); recursive.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;

  // Registers the control classes of `classSet`; true when done.
  virtual bool InitCommonControls(unsigned classSet) = 0;
  // A window for `dialog` made from `dialogTemplate`, owned by `owner`
  // (nullptr for a top-level window), or nullptr when none can be made.
  virtual std::unique_ptr<DialogWindow> CreateDialogWindow(Dialog& dialog,
                                                           const DialogTemplate& dialogTemplate,
                                                           DialogWindow* owner) = 0;
  // Shows `window` modally and handles events until it is closed.
  virtual void RunModal(DialogWindow& window) = 0;
  // A modal message box; returns the button pressed (kIdOk).
  virtual int MessageBox(DialogWindow* owner, const std::string& text, const std::string& caption,
                         unsigned type) = 0;
  // A modal folder chooser rooted at the desktop. True with the chosen
  // folder's path, false when cancelled or no file-system folder was chosen.
  virtual bool BrowseForFolder(DialogWindow* owner, const std::string& title, unsigned flags,
                               std::string& path) = 0;
  // The size of a large icon, pixels.
  virtual void GetSystemIconSize(int& width, int& height) = 0;
};

// The installed backend, or the built-in one without windows.
Backend& CurrentBackend();
// Installs `backend` (not owned; nullptr for the built-in one). Called once
// at start, before any dialog exists.
void InstallBackend(Backend* backend);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_BACKEND_H_
