// Directory listing behind FileListing on Windows: the C run time's
// _findfirst, _findnext and _findclose, which match the name pattern
// themselves.
#include "platform/FileListing.h"

#include <io.h>

#include <cstdint>

namespace platform {

struct FileListing::State {
  intptr_t handle = -1;  // the run time's listing, -1 when none is open
};

namespace {

void Fill(const _finddata_t& data, FileEntry& entry) {
  entry.name = data.name;
  entry.isDirectory = (data.attrib & _A_SUBDIR) != 0;
}

}  // namespace

FileListing::FileListing() = default;

FileListing::~FileListing() { Close(); }

bool FileListing::FindFirst(const std::string& pattern, FileEntry& entry) {
  Close();
  _finddata_t data;
  const intptr_t handle = ::_findfirst(pattern.c_str(), &data);
  if (handle == -1) return false;
  state_ = std::make_unique<State>();
  state_->handle = handle;
  Fill(data, entry);
  return true;
}

bool FileListing::FindNext(FileEntry& entry) {
  if (!state_) return false;
  _finddata_t data;
  if (::_findnext(state_->handle, &data) != 0) return false;
  Fill(data, entry);
  return true;
}

void FileListing::Close() {
  if (state_ && state_->handle != -1) ::_findclose(state_->handle);
  state_.reset();
}

}  // namespace platform
