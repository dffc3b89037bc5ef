#include "interface/LogMessage.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "interface/GlobalState.h"

namespace kelvo {

namespace {

bool LocalTime(std::time_t now, std::tm* out) {
#if defined(_WIN32)
  return localtime_s(out, &now) == 0;
#else
  return localtime_r(&now, out) != nullptr;
#endif
}

}  // namespace

void LogMessage(const char* text) {
  if (text == nullptr) return;
  std::FILE* log = std::fopen("KelvoCluster.log", "wb");
  if (log == nullptr) return;
  std::tm local{};
  if (LocalTime(std::time(nullptr), &local)) {
    std::fprintf(log, "[%04d-%02d-%02d %.2d:%.2d:%.2d] ", local.tm_year + 1900,
                 local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                 local.tm_sec);
  }
  std::fwrite(text, 1, std::strlen(text), log);
  std::fclose(log);
}

void ReportFailure(const char* format, const char* arg) {
  char* buffer = Globals().szLastErrMsg;
  // The formats are the library's own fixed texts with at most one %s.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  std::snprintf(buffer, kMessageSize, format, arg != nullptr ? arg : "");
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  LogMessage(buffer);
}

}  // namespace kelvo
