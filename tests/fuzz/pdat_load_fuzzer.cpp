// libFuzzer entry of the pdat_load target; the harness is in PdatLoadHarness.h.
#include "fuzz/PdatLoadHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzPdatLoad(data, size);
  return 0;
}
