#include "engine/BlockFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace kelvo {

namespace {

#if defined(_WIN32)

// Opens `name` for `flags` (O_RDONLY, or O_WRONLY | O_CREAT) as the file
// itself, never the target of a symbolic link or junction at that name, and
// accepts only a disk file (no device, no pipe) with no second name. Gives
// back a C run-time descriptor and the file's size. The file gets the
// folder's default permissions; Windows has no mode bits to set.
int OpenRegular(const char* name, int flags, int64_t* size) {
  const bool writing = (flags & O_WRONLY) != 0;
  HANDLE handle = ::CreateFileA(name, writing ? GENERIC_WRITE : GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                writing ? OPEN_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
      info.nNumberOfLinks > 1) {
    ::CloseHandle(handle);
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                   (writing ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return -1;
  }
  if (size != nullptr) {
    *size =
        static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  }
  return fd;
}

#else

// Opens `name` with `flags`, never following a symbolic link and never
// waiting on a pipe, and accepts only a regular file with no second name (a
// planted hard link would otherwise let a write reach another file). Gives
// back the descriptor, in blocking mode, and the file's size.
int OpenRegular(const char* name, int flags, int64_t* size) {
  const int fd = ::open(name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1) {
    ::close(fd);
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  if (size != nullptr) *size = static_cast<int64_t>(info.st_size);
  return fd;
}

#endif

std::FILE* Wrap(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

std::FILE* CreateBlockFile(const char* name) {
  // Truncated only once it is known to be our own regular file.
  const int fd = OpenRegular(name, O_WRONLY | O_CREAT, nullptr);
  if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  return Wrap(fd, "wb");
}

std::FILE* OpenBlockFile(const char* name, int64_t* size) {
  return Wrap(OpenRegular(name, O_RDONLY, size), "rb");
}

uint64_t NewBlockNonce() {
  static std::atomic<uint64_t> counter{0};
#if defined(_WIN32)
  const uint64_t process = ::GetCurrentProcessId();
#else
  const uint64_t process = static_cast<uint64_t>(::getpid());
#endif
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
