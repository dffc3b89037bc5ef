#include "interface/ReplacingFile.h"

#include <string>

#include "base/PlatformFile.h"

namespace kelvo {

ReplacingFile::ReplacingFile(const char* path) : target_(PathToReplace(path)) {
  if (ExistsAsNonRegularFile(target_)) {
    file_ = OpenForWritingInPlace(target_);
    return;
  }
  temporary_ = target_ + "." + std::to_string(CurrentProcessId()) + ".tmp";
  file_ = CreateNewFile(temporary_, target_);
  if (file_ == nullptr) {
    // Left behind by a killed process of the same id: that one is gone.
    std::remove(temporary_.c_str());
    file_ = CreateNewFile(temporary_, target_);
  }
  if (file_ == nullptr) {
    // No new file may be made in the folder (its permissions), though the
    // file itself may be writable: written in place, as it always was.
    temporary_.clear();
    file_ = OpenForWritingInPlace(target_);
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
  ok = ok && RenameOver(temporary_, target_);
  if (!ok) std::remove(temporary_.c_str());
  return ok;
}

}  // namespace kelvo
