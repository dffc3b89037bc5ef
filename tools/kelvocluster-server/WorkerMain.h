// The worker process: a private working directory that links the lexicon,
// and one library session per request that arrives as a frame on its
// socket, until the socket closes. The server starts it as `kelvocluster-server --worker-fd N
// --lexicon DIR`; it is no command for people.
#ifndef KELVOCLUSTER_SERVER_WORKERMAIN_H_
#define KELVOCLUSTER_SERVER_WORKERMAIN_H_

#include <string>

namespace kelvocluster_server {

// Runs the worker on socket `fd` with the lexicon in `lexiconDir`. Returns
// the exit status: 0 when the server closed the socket, 3 when the library
// cannot start (the reason was sent as a kFailed frame), 4 when the socket
// broke.
int RunWorker(int fd, const std::string& lexiconDir);

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_WORKERMAIN_H_
