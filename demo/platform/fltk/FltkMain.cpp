// Program entry of a dialog program on the FLTK backend: installs the
// backend, holds the interface lock on this thread (the event waits let it
// go) and runs the program's application object.
#include <cstdio>

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/InterfaceLock.h"
#include "platform/fltk/FltkBackend.h"

int main() {
  platform::FltkBackend backend;
  if (!backend.Start()) {
    std::fprintf(stderr, "no X display: set DISPLAY\n");
    return 1;
  }
  platform::InstallBackend(&backend);
  int exitCode;
  {
    platform::InterfaceLock held;
    exitCode = platform::RunApplication();
  }
  platform::InstallBackend(nullptr);
  return exitCode;
}
