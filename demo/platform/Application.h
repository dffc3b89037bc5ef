// The application object of a dialog program: one instance for the life of
// the process, made by the program as a global object. The program's entry
// (in the backend) runs InitInstance and, when that returns false, ends the
// program without a message loop of its own; otherwise it runs ExitInstance
// and ends with its result.
#ifndef KELVO_DEMO_PLATFORM_APPLICATION_H_
#define KELVO_DEMO_PLATFORM_APPLICATION_H_

#include <string>

#include "platform/Resources.h"

namespace platform {

class Dialog;

class Application {
 public:
  // Registers this object as the current application. `name` (system code
  // page) is the program's name, the caption of its message boxes.
  Application(const char* name, const ResourceTable& resources);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The program's start; the default does nothing and returns true.
  virtual bool InitInstance();
  // The program's end when InitInstance returned true; the result is the
  // exit code. The default returns 0.
  virtual int ExitInstance();

  // The registered application, or nullptr before one exists.
  static Application* Current();

  const char* Name() const { return name_; }
  const ResourceTable& Resources() const { return resources_; }
  // The main window: the dialog that the program runs as its window.
  Dialog* MainWindow() const { return mainWindow_; }
  void SetMainWindow(Dialog* dialog) { mainWindow_ = dialog; }

  // String resource `id`, or "" when there is none.
  std::string LoadString(int id) const;
  // Icon resource `id`, or nullptr.
  const IconResource* LoadIcon(int id) const;

 private:
  const char* name_;                // the program's name
  const ResourceTable& resources_;  // the program's resources
  Dialog* mainWindow_ = nullptr;    // the dialog run as the main window
};

// What a program's entry does with the current application: InitInstance,
// then ExitInstance when it returned true. Returns the exit code (0 when
// InitInstance returned false, 1 without an application).
int RunApplication();

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_APPLICATION_H_
