/*
 * Formats and writes trace lines when the environment switch, read at the first call, is exactly
 * "1".
 */
#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

bool TraceEnabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("KELVO_DEMO_TRACE");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return enabled;
}

void Trace(const char* format, ...) {
  if (!TraceEnabled()) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 1023 bytes plus the NUL.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "kelvo-demo: %s\n", line);
  std::fflush(stderr);
}

}  // namespace platform
