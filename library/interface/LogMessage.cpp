#include "interface/LogMessage.h"

#include <cstdarg>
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
    std::fprintf(log, "[%04d-%02d-%02d %.2d:%.2d:%.2d] ", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  }
  std::fwrite(text, 1, std::strlen(text), log);
  std::fclose(log);
}

void ReportFailure(const char* format, ...) {
  char* buffer = Globals().szLastErrMsg;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, kMessageSize, format, args);
  va_end(args);
  LogMessage(buffer);
}

}  // namespace kelvo
