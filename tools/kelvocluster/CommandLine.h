// The command-line syntax of kelvocluster, parsed with CLI11.
#ifndef KELVOCLUSTER_TOOL_COMMANDLINE_H_
#define KELVOCLUSTER_TOOL_COMMANDLINE_H_

#include "ToolOptions.h"

namespace kelvocluster {

// Fills `*options` from the arguments. Returns -1 when the tool should run;
// otherwise the exit status to end with: 0 after --help or --version (their
// text printed on standard output), kExitUsage after a usage error (the
// reason printed on standard error).
int ParseCommandLine(int argc, char** argv, ToolOptions* options);

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_COMMANDLINE_H_
