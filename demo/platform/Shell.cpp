/*
 * Runs the backend's folder chooser and passes on a path that is not empty and fits.
 */
#include "platform/Shell.h"

#include "platform/Backend.h"
#include "platform/CodePage.h"
#include "platform/Dialog.h"
#include "platform/Trace.h"

namespace platform {

bool BrowseForFolder(Dialog* owner, const std::string& title, unsigned flags, std::string& path,
                     std::size_t capacity) {
  Trace("folder chooser open");
  std::string chosen;
  // The strict comparison leaves room for the NUL: a capacity of 260 accepts at most 259 bytes.
  const bool ok = CurrentBackend().BrowseForFolder(owner != nullptr ? owner->Window() : nullptr,
                                                   title, flags, chosen) &&
                  !chosen.empty() && chosen.size() < capacity;
  Trace("folder chooser closed %s", ok ? SystemTextToUtf8(chosen).c_str() : "(none)");
  if (ok) path = chosen;
  return ok;
}

}  // namespace platform
