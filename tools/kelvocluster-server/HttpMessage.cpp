/*
 * Turns an answer into the bytes sent on the connection: status line, framing fields, the answer's
 * own fields, then the body unless the status or a HEAD request rules it out.
 */
#include "HttpMessage.h"

namespace kelvocluster_server {

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Content Too Large";
    case 422:
      return "Unprocessable Content";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    // A status not listed still gets a full status line, as in "HTTP/1.1 418 Status".
    default:
      return "Status";
  }
}

std::string SerializeResponse(const HttpResponse& response, bool keepAlive, bool headOnly) {
  std::string out =
      "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
  // A 204 answer carries no content, so type and length are left out, and a body set on it is
  // dropped below.
  if (response.status != 204) {
    out += "Content-Type: " + response.contentType + "\r\n";
    // Counts the body even when headOnly leaves it out, so HEAD reports the length GET would.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  for (const auto& field : response.fields) out += field.first + ": " + field.second + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (!headOnly && response.status != 204) out += response.body;
  return out;
}

}  // namespace kelvocluster_server
