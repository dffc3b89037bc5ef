/*
 * Wraps file access in one set of functions with a Windows and a POSIX body, chosen at compile
 * time. The checks after an open look at the descriptor or handle, so type and size belong to the
 * file actually opened and not to whatever the name means a moment later. To replace a file whole,
 * the pieces fit in this order: PathToReplace, CreateNewFile, FlushToDisk, close, RenameOver.
 */
#include "base/PlatformFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <process.h>
#include <windows.h>
#endif

namespace kelvo {

#if defined(_WIN32)

int OpenForReading(const char* path) { return ::_open(path, _O_RDONLY | _O_BINARY); }

int OpenOwnRegularFile(const char* name, bool writing, int64_t* size) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of its target, so that the attribute
  // check below can refuse it. OPEN_ALWAYS keeps the contents of an existing file.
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
  // On success the descriptor owns the handle and closing it closes both; only on failure is the
  // handle still closed here.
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

bool IsRegularFile(int fd, int64_t* size) {
  struct _stat64 info;
  if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) return false;
  *size = static_cast<int64_t>(info.st_size);
  return true;
}

void CloseDescriptor(int fd) { ::_close(fd); }

// Takes over fd: it is closed when no stream can be made, so the caller must not close it in
// either case. A negative fd gives nullptr, which lets callers pass the result of an open
// unchecked.
std::FILE* StreamOnDescriptor(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = ::_fdopen(fd, mode);
  if (file == nullptr) ::_close(fd);
  return file;
}

int CurrentProcessId() { return ::_getpid(); }

std::FILE* OpenForWritingInPlace(const std::string& path) { return std::fopen(path.c_str(), "wb"); }

bool ExistsAsNonRegularFile(const std::string& path) {
  struct _stat64 info;
  return ::_stat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) != _S_IFREG;
}

std::FILE* CreateNewFile(const std::string& path, const std::string&) {
  const int fd =
      ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  return StreamOnDescriptor(fd, "wb");
}

bool FlushToDisk(std::FILE* file) { return ::_commit(::_fileno(file)) == 0; }

bool RenameOver(const std::string& from, const std::string& to) {
  return ::MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::string PathToReplace(const char* path) { return path; }

#else

// O_NONBLOCK keeps the open of a pipe without a writer from waiting.
int OpenForReading(const char* path) { return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

int OpenOwnRegularFile(const char* name, bool writing, int64_t* size) {
  const int access = writing ? O_WRONLY | O_CREAT : O_RDONLY;
  // O_NOFOLLOW makes the open fail when the last part of the name is a symbolic link. There is no
  // O_TRUNC, so a file that the checks below refuse, such as one with a second hard link, keeps
  // its contents.
  const int fd = ::open(name, access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1) {
    ::close(fd);
    return -1;
  }
  if (size != nullptr) *size = static_cast<int64_t>(info.st_size);
  return fd;
}

bool IsRegularFile(int fd, int64_t* size) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *size = static_cast<int64_t>(info.st_size);
  return true;
}

void CloseDescriptor(int fd) { ::close(fd); }

std::FILE* StreamOnDescriptor(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  // A file opened without waiting reads and writes in blocking mode, so
  // that stdio sees it as any other.
  const int flags = ::fcntl(fd, F_GETFL);
  std::FILE* file = nullptr;
  if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) file = ::fdopen(fd, mode);
  if (file == nullptr) ::close(fd);
  return file;
}

int CurrentProcessId() { return static_cast<int>(::getpid()); }

std::FILE* OpenForWritingInPlace(const std::string& path) {
  // With O_NONBLOCK, opening a pipe that has no reader fails at once instead of waiting for one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  return StreamOnDescriptor(fd, "wb");
}

// False also when stat fails, so a missing path looks the same as a regular file.
bool ExistsAsNonRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::FILE* CreateNewFile(const std::string& path, const std::string& permissionsOf) {
  struct stat previous;
  // Taken before the new file is created; stat follows links, so the mode is that of the target.
  const bool replacing = ::stat(permissionsOf.c_str(), &previous) == 0;
  // O_EXCL fails when the name exists, even as a dangling link, so no other file is overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  // The umask trims the mode given to open but not the one given to fchmod: a previous 0664 stays
  // 0664 under umask 022. A failure is ignored, and the file keeps the mode it was created with.
  if (replacing) (void)::fchmod(fd, previous.st_mode & 07777);
  return StreamOnDescriptor(fd, "wb");
}

// fsync covers only what has reached the kernel, so the stream's own buffer must be flushed with
// fflush before.
bool FlushToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

bool RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Renaming over a symbolic link would replace the link and leave its target as it was, so a link
// is resolved to the target's path. When realpath fails, as for a dangling link, the path comes
// back unchanged.
std::string PathToReplace(const char* path) {
  struct stat info;
  if (::lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
    char* real = ::realpath(path, nullptr);
    if (real != nullptr) {
      std::string resolved(real);
      std::free(real);
      return resolved;
    }
  }
  return path;
}

#endif

// Empties the file but does not move the descriptor's offset.
bool TruncateFile(int fd) { return ::ftruncate(fd, 0) == 0; }

}  // namespace kelvo
