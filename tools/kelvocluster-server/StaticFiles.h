// The files the server serves as they were at build time (the page, its
// script and style, the report renderer and openapi.json), compiled into
// the program: nothing is read from disk to answer a request.
#ifndef KELVOCLUSTER_SERVER_STATICFILES_H_
#define KELVOCLUSTER_SERVER_STATICFILES_H_

#include <cstddef>
#include <string>

namespace kelvocluster_server {

struct StaticFile {
  const char* name;           // its name under /static/, e.g. "app.js"
  const char* contentType;    // its media type
  const unsigned char* data;  // its bytes
  size_t size;                // their number
};

// The file called `name`; nullptr when there is none.
const StaticFile* FindStaticFile(const std::string& name);

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_STATICFILES_H_
