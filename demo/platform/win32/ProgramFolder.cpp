// The program's folder on Windows (from the module file name of the
// process) and the process id.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/ProgramPlace.h"

namespace platform {

std::string ProgramFolder() {
  char buffer[MAX_PATH + 1];
  const DWORD length = ::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return std::string();
  const std::string file(buffer, length);
  const std::size_t separator = file.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : file.substr(0, separator);
}

unsigned long ProcessId() { return static_cast<unsigned long>(::GetCurrentProcessId()); }

}  // namespace platform
