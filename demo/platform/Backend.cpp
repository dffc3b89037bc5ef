/*
 * Chooses the window system that the dialogs use: the installed backend, or a built-in one that
 * answers each call without a display.
 */
#include "platform/Backend.h"

#include <cstdio>
#include <mutex>

#include "platform/CodePage.h"

namespace platform {

namespace {

// The backend without a display: no windows, message boxes to stderr.
class WindowlessBackend final : public Backend {
 public:
  // The mutex is recursive because dialog members call one another while they hold the lock.
  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }
  bool InitCommonControls(unsigned) override { return true; }
  std::unique_ptr<DialogWindow> CreateDialogWindow(Dialog&, const DialogTemplate&,
                                                   DialogWindow*) override {
    // A null window makes Dialog::DoModal return -1 before OnInitDialog runs.
    return nullptr;
  }
  void RunModal(DialogWindow&) override {}
  int MessageBox(DialogWindow*, const std::string& text, const std::string& caption,
                 unsigned) override {
    std::fprintf(stderr, "[%s] %s\n", SystemTextToUtf8(caption).c_str(),
                 SystemTextToUtf8(text).c_str());
    return kIdOk;
  }
  bool BrowseForFolder(DialogWindow*, const std::string&, unsigned, std::string&) override {
    // Reports a cancelled choice and leaves the path untouched.
    return false;
  }
  void GetSystemIconSize(int& width, int& height) override { width = height = 32; }

 private:
  std::recursive_mutex mutex_;
};

WindowlessBackend& Windowless() {
  // Constructed on first use, so it does not depend on the order in which global objects are
  // initialized.
  static WindowlessBackend backend;
  return backend;
}

Backend* g_installed = nullptr;

}  // namespace

Backend& CurrentBackend() { return g_installed != nullptr ? *g_installed : Windowless(); }

void InstallBackend(Backend* backend) { g_installed = backend; }

}  // namespace platform
