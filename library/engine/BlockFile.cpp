#include "engine/BlockFile.h"

#include <atomic>
#include <chrono>

#include "base/PlatformFile.h"

namespace kelvo {

std::FILE* CreateBlockFile(const char* name) {
  // Truncated only once it is known to be our own regular file.
  const int fd = OpenOwnRegularFile(name, /*writing=*/true, nullptr);
  if (fd >= 0 && !TruncateFile(fd)) {
    CloseDescriptor(fd);
    return nullptr;
  }
  return StreamOnDescriptor(fd, "wb");
}

std::FILE* OpenBlockFile(const char* name, int64_t* size) {
  return StreamOnDescriptor(OpenOwnRegularFile(name, /*writing=*/false, size), "rb");
}

uint64_t NewBlockNonce() {
  static std::atomic<uint64_t> counter{0};
  const uint64_t process = static_cast<uint64_t>(CurrentProcessId());
  const uint64_t now =
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // splitmix64 finalisers over the three parts.
  auto mix = [](uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
  };
  return mix(mix(mix(process) ^ now) ^ counter.fetch_add(1));
}

}  // namespace kelvo
