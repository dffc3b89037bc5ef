// The one shape of every error the server answers:
//   {"error": "what is wrong, in words", "status": 400}
#ifndef KELVOCLUSTER_SERVER_ERRORBODY_H_
#define KELVOCLUSTER_SERVER_ERRORBODY_H_

#include <string>

namespace kelvocluster_server {

// The JSON text (with a final newline) for `status` and `message` (UTF-8;
// a byte that is not is replaced).
std::string ErrorBody(int status, const std::string& message);

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_ERRORBODY_H_
