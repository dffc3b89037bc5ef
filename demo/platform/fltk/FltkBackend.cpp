/*
 * Connects the platform interface to FLTK: Start prepares display, fonts and scheme and records
 * the interface thread, whose id goes to each dialog window so that it can tell when to wake the
 * event loop. The modal calls first cut the interface lock to one level, so other threads can take
 * it during FLTK's event wait.
 */
#include "platform/fltk/FltkBackend.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>

#include "platform/InterfaceLock.h"
#include "platform/fltk/FltkDialogWindow.h"
#include "platform/fltk/FltkFolderChooser.h"
#include "platform/fltk/FltkFonts.h"
#include "platform/fltk/FltkMessageBox.h"

namespace platform {

namespace {

constexpr int kLargeIconSize = 32;

// The cast relies on the window having been made by CreateDialogWindow.
Fl_Window* NativeOf(DialogWindow* window) {
  return window != nullptr ? static_cast<FltkDialogWindow*>(window)->NativeWindow() : nullptr;
}

}  // namespace

bool FltkBackend::Start() {
  const char* display = std::getenv("DISPLAY");
  // Checked first because fl_open_display ends the program when it cannot connect.
  if (display == nullptr || *display == '\0') return false;
  fl_open_display();
  RegisterFltkFonts();
  Fl::scheme("gtk+");
  interfaceThread_ = std::this_thread::get_id();
  return true;
}

void FltkBackend::Lock() { Fl::lock(); }

void FltkBackend::Unlock() { Fl::unlock(); }

bool FltkBackend::InitCommonControls(unsigned) { return true; }

std::unique_ptr<DialogWindow> FltkBackend::CreateDialogWindow(Dialog& dialog,
                                                              const DialogTemplate& dialogTemplate,
                                                              DialogWindow* owner) {
  return std::make_unique<FltkDialogWindow>(
      dialog, dialogTemplate, static_cast<FltkDialogWindow*>(owner), interfaceThread_);
}

void FltkBackend::RunModal(DialogWindow& window) {
  auto& fltkWindow = static_cast<FltkDialogWindow&>(window);
  // Must come before Show, which already waits for events; it restores the levels once the frame
  // is hidden.
  InterfaceLockKeepOneLevel keep;
  fltkWindow.Show();
  while (fltkWindow.IsShown()) Fl::wait();
}

int FltkBackend::MessageBox(DialogWindow* owner, const std::string& text,
                            const std::string& caption, unsigned) {
  InterfaceLockKeepOneLevel keep;
  return RunFltkMessageBox(NativeOf(owner), text, caption);
}

bool FltkBackend::BrowseForFolder(DialogWindow* owner, const std::string& title, unsigned,
                                  std::string& path) {
  InterfaceLockKeepOneLevel keep;
  return RunFltkFolderChooser(NativeOf(owner), title, path);
}

void FltkBackend::GetSystemIconSize(int& width, int& height) {
  width = kLargeIconSize;
  height = kLargeIconSize;
}

}  // namespace platform
