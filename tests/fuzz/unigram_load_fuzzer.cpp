// libFuzzer entry of the unigram_load target; the harness is in UnigramLoadHarness.h.
#include "fuzz/UnigramLoadHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzUnigramLoad(data, size);
  return 0;
}
