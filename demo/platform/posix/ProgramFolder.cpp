// The program's folder on POSIX systems (from /proc/self/exe where the
// system has it, as Linux does) and the process id.
#include <unistd.h>

#include <string>

#include "platform/ProgramPlace.h"

namespace platform {

std::string ProgramFolder() {
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::string();
  const std::string file(buffer, static_cast<std::size_t>(length));
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash == 0 ? 1 : slash);
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

}  // namespace platform
