// One run of kelvocluster: collect the inputs, cluster them with the library
// in a private working directory, and write the result in the chosen format.
#ifndef KELVOCLUSTER_TOOL_RUNTOOL_H_
#define KELVOCLUSTER_TOOL_RUNTOOL_H_

#include "ToolOptions.h"

namespace kelvocluster {

// Runs the tool and returns its exit status (see ToolOptions.h). Messages go
// to standard error; the result goes to the -o file or to standard output.
int RunTool(const ToolOptions& options);

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_RUNTOOL_H_
