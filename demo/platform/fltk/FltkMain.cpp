// Program entry of a dialog program on the FLTK backend: records the
// arguments, installs the backend, holds the interface lock on this thread
// (the event waits let it go) and runs the program's application object.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/InterfaceLock.h"
#include "platform/ProgramPlace.h"
#include "platform/fltk/FltkBackend.h"
#include "StartArguments.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // --help and --version answer without a display.
  const std::string text = TextToPrintInsteadOfStarting(arguments);
  if (!text.empty()) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  platform::SetProgramArguments(arguments);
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
