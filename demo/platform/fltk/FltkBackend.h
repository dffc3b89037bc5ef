// The FLTK 1.3 backend of the platform layer, for X11 (Xft fonts, UTF-8).
// Start opens the display and registers the Chinese font; the interface
// lock is FLTK's own lock, so another thread may change controls while it
// holds it and FLTK redraws them on the interface thread.
#ifndef KELVO_DEMO_PLATFORM_FLTK_FLTKBACKEND_H_
#define KELVO_DEMO_PLATFORM_FLTK_FLTKBACKEND_H_

#include <thread>

#include "platform/Backend.h"

namespace platform {

class FltkBackend final : public Backend {
 public:
  // Opens the display (false when there is none), sets up fonts and the
  // look, and makes the calling thread the interface thread.
  bool Start();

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
  std::thread::id interfaceThread_;
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKBACKEND_H_
