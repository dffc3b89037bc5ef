/*
 * Builds the JSON error body on one line, "error" before "status" because ordered_json keeps
 * insertion order; the replace handler stops dump from throwing on invalid UTF-8.
 */
#include "ErrorBody.h"

#include <nlohmann/json.hpp>

namespace kelvocluster_server {

std::string ErrorBody(int status, const std::string& message) {
  nlohmann::ordered_json body;
  body["error"] = message;
  body["status"] = status;
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace kelvocluster_server
