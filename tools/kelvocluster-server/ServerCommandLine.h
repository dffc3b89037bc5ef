// The command-line syntax of kelvocluster-server, parsed with CLI11.
#ifndef KELVOCLUSTER_SERVER_SERVERCOMMANDLINE_H_
#define KELVOCLUSTER_SERVER_SERVERCOMMANDLINE_H_

#include "ServerOptions.h"

namespace kelvocluster_server {

// Fills `*options` from the arguments. Returns -1 when the server should
// run; otherwise the exit status to end with: 0 after --help or --version,
// kExitUsage after a usage error (the reason printed on standard error).
int ParseServerCommandLine(int argc, char** argv, ServerOptions* options);

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_SERVERCOMMANDLINE_H_
