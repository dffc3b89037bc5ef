/*
 * Checks the caller's structure size, then hands the class sets to the current backend.
 */
#include "platform/CommonControls.h"

#include "platform/Backend.h"

namespace platform {

bool InitCommonControls(const CommonControlsInit& init) {
  if (init.size != sizeof(CommonControlsInit)) return false;
  return CurrentBackend().InitCommonControls(init.classSet);
}

}  // namespace platform
