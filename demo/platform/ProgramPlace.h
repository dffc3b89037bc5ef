// Where the running program is, and what it was started with: the program's
// entry records its arguments, the system tells its file's folder.
#ifndef KELVO_DEMO_PLATFORM_PROGRAMPLACE_H_
#define KELVO_DEMO_PLATFORM_PROGRAMPLACE_H_

#include <string>
#include <vector>

namespace platform {

// Records the program's arguments, without the program's name; called once
// by the program's entry.
void SetProgramArguments(std::vector<std::string> arguments);

// The arguments recorded by the entry (none before).
const std::vector<std::string>& ProgramArguments();

// The folder holding the program's file, or "" when the system does not
// tell. Each system implements this with its own call (posix/, win32/).
std::string ProgramFolder();

// The process's id (posix/, win32/).
unsigned long ProcessId();

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_PROGRAMPLACE_H_
