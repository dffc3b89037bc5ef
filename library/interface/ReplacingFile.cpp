#include "interface/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kelvo {

namespace {

#if defined(_WIN32)

int ProcessId() { return ::_getpid(); }

// Whether `path` names something that exists but is no regular file.
bool ExistsAsOther(const std::string& path) {
  struct _stat64 info;
  return ::_stat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) != _S_IFREG;
}

std::FILE* CreateExclusive(const std::string& path, const std::string&) {
  const int fd =
      ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = ::_fdopen(fd, "wb");
  if (file == nullptr) ::_close(fd);
  return file;
}

bool FlushToDisk(std::FILE* file) { return ::_commit(::_fileno(file)) == 0; }

bool Replace(const std::string& from, const std::string& to) {
  return ::MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Windows keeps a link's target on its own; the link itself is replaced.
std::string Resolved(const char* path) { return path; }

#else

int ProcessId() { return static_cast<int>(::getpid()); }

bool ExistsAsOther(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Creates `path` new, with the permissions of the file it is to replace
// when there is one (else those fopen would give).
std::FILE* CreateExclusive(const std::string& path, const std::string& target) {
  struct stat previous;
  const bool replacing = ::stat(target.c_str(), &previous) == 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (replacing) (void)::fchmod(fd, previous.st_mode & 07777);
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) ::close(fd);
  return file;
}

bool FlushToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

bool Replace(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// A symbolic link at the path is followed, so that the file it names is
// replaced and the link stays.
std::string Resolved(const char* path) {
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

}  // namespace

ReplacingFile::ReplacingFile(const char* path) : target_(Resolved(path)) {
  if (ExistsAsOther(target_)) {
    file_ = std::fopen(target_.c_str(), "wb");
    return;
  }
  temporary_ = target_ + "." + std::to_string(ProcessId()) + ".tmp";
  file_ = CreateExclusive(temporary_, target_);
  if (file_ == nullptr) {
    // Left behind by a killed process of the same id: that one is gone.
    std::remove(temporary_.c_str());
    file_ = CreateExclusive(temporary_, target_);
  }
  if (file_ == nullptr) {
    // No new file may be made in the folder (its permissions), though the
    // file itself may be writable: written in place, as it always was.
    temporary_.clear();
    file_ = std::fopen(target_.c_str(), "wb");
  }
}

ReplacingFile::~ReplacingFile() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool ReplacingFile::Commit() {
  if (file_ == nullptr) return false;
  std::FILE* file = file_;
  file_ = nullptr;
  bool ok = std::fflush(file) == 0;
  if (temporary_.empty()) return (std::fclose(file) == 0) && ok;
  ok = ok && FlushToDisk(file);
  ok = (std::fclose(file) == 0) && ok;
  ok = ok && Replace(temporary_, target_);
  if (!ok) std::remove(temporary_.c_str());
  return ok;
}

}  // namespace kelvo
