#include "interface/LogMessage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "interface/GlobalState.h"

namespace kelvo {

namespace {

// The log and the last-error text are written by one thread at a time: the
// running export, or one refused because an export runs (ExportGuard.h).
std::mutex g_reportLock;

bool LocalTime(std::time_t now, std::tm* out) {
#if defined(_WIN32)
  return localtime_s(out, &now) == 0;
#else
  return localtime_r(&now, out) != nullptr;
#endif
}

// LogMessage under the lock, held by the caller.
void WriteLog(const char* text) {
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

}  // namespace

void LogMessage(const char* text) {
  if (text == nullptr) return;
  const std::lock_guard<std::mutex> lock(g_reportLock);
  WriteLog(text);
}

void ClearLastError() {
  const std::lock_guard<std::mutex> lock(g_reportLock);
  Globals().szLastErrMsg[0] = '\0';
}

void ReportFailure(const char* format, ...) {
  const std::lock_guard<std::mutex> lock(g_reportLock);
  char* buffer = Globals().szLastErrMsg;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, kMessageSize, format, args);
  va_end(args);
  WriteLog(buffer);
}

}  // namespace kelvo
