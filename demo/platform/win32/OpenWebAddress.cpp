// Opening a web address on Windows: the shell opens it with its default
// verb, without an owner window, parameters or working folder, in a normal
// window. Whether that worked is not examined.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include "platform/Shell.h"
#include "platform/Trace.h"

namespace platform {

// Windows has no opener program: the shell finds the handler of the address.
const char* const kWebOpenerProgram = "ShellExecuteA";

void OpenWebAddress(const std::string& address) {
  Trace("open %s", address.c_str());
  ::ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
