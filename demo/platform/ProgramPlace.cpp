#include "platform/ProgramPlace.h"

#include <utility>

namespace platform {

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

void SetProgramArguments(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

const std::vector<std::string>& ProgramArguments() { return Arguments(); }

// ProgramFolder is each system's own: posix/ProgramFolder.cpp, win32/ProgramFolder.cpp.

}  // namespace platform
