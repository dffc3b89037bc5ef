#include "base/LibraryThreads.h"

#include <cstdlib>
#include <thread>

namespace kelvo {

int LibraryThreads() {
  constexpr long kMostThreads = 256;
  const char* text = std::getenv("KELVO_THREADS");
  if (text != nullptr && *text != '\0') {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end == '\0' && value >= 1 && value <= kMostThreads) return static_cast<int>(value);
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores > kMostThreads ? kMostThreads : cores);
}

}  // namespace kelvo
