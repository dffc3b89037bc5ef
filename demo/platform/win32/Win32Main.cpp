// Program entry of a dialog program on the Win32 backend: records the
// arguments, installs the backend, holds the interface lock on this thread
// (the dialog manager's waits let it go) and runs the program's application
// object.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/InterfaceLock.h"
#include "platform/ProgramPlace.h"
#include "platform/win32/Win32Backend.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc > 0 && __argv != nullptr) {
    platform::SetProgramArguments(std::vector<std::string>(__argv + 1, __argv + __argc));
  }
  platform::Win32Backend backend;
  platform::InstallBackend(&backend);
  int exitCode;
  {
    platform::InterfaceLock held;
    exitCode = platform::RunApplication();
  }
  platform::InstallBackend(nullptr);
  return exitCode;
}
