#include "engine/WordSlotMap.h"

#include <vector>

namespace kelvo {

bool WordSlotMap::Resize(int32_t size) {
  if (size < 0) size = 0;
  if (static_cast<size_t>(size) == slots_.size()) return true;
  std::vector<int32_t> fresh(static_cast<size_t>(size), kFree);
  slots_.swap(fresh);
  return true;
}

void WordSlotMap::Release() { std::vector<int32_t>().swap(slots_); }

}  // namespace kelvo
