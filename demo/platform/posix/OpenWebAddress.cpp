// Opening a web address on a POSIX desktop: the opener program is started
// with the address as its one argument (posix_spawnp, no shell), and a
// detached thread collects it when it ends.
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Shell.h"
#include "platform/Trace.h"

extern char** environ;

namespace platform {

const char* const kWebOpenerProgram = "xdg-open";

void OpenWebAddress(const std::string& address) {
  Trace("open %s", address.c_str());
  std::string program = kWebOpenerProgram;
  std::string argument = address;
  std::vector<char*> argv = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return;
  try {
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  } catch (...) {
    // Without a thread the child is left for the system to collect.
  }
}

}  // namespace platform
