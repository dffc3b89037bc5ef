// libFuzzer entry of the pdat_build target; the harness is in PdatBuildHarness.h.
#include "fuzz/PdatBuildHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzPdatBuild(data, size);
  return 0;
}
