// libFuzzer entry of the block_load target; the harness is in BlockLoadHarness.h.
#include "fuzz/BlockLoadHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzBlockLoad(data, size);
  return 0;
}
