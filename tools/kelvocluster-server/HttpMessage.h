// One HTTP/1.1 request as the server has read it (head and whole body),
// and one answer as a route makes it.
#ifndef KELVOCLUSTER_SERVER_HTTPMESSAGE_H_
#define KELVOCLUSTER_SERVER_HTTPMESSAGE_H_

#include <string>
#include <utility>
#include <vector>

namespace kelvocluster_server {

struct HttpRequest {
  std::string method;                                       // e.g. "POST"
  std::string target;                                       // as sent, e.g. "/v1/cluster?x=1"
  std::string path;                                         // the target without its query
  int minorVersion = 1;                                     // HTTP/1.<minorVersion>
  std::vector<std::pair<std::string, std::string>> fields;  // names in lower case
  std::string body;
  bool keepAlive = true;  // whether the connection may serve another request
  // The value of field `name` (lower case), or "" when it is not there.
  const std::string& Field(const std::string& name) const {
    static const std::string kNone;
    for (const auto& field : fields) {
      if (field.first == name) return field.second;
    }
    return kNone;
  }
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> fields;  // beside the framing ones
  std::string body;
  bool close = false;  // whether the connection ends after this answer
};

// The status line's words for `status`.
const char* ReasonPhrase(int status);

// The answer's head and body as sent: the status line, Content-Type,
// Content-Length, Connection and `fields`. Without the body when
// `headOnly` (an answer to HEAD).
std::string SerializeResponse(const HttpResponse& response, bool keepAlive, bool headOnly);

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_HTTPMESSAGE_H_
