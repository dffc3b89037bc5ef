// libFuzzer entry of the wordlist_load target; the harness is in WordListLoadHarness.h.
#include "fuzz/WordListLoadHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzWordListLoad(data, size);
  return 0;
}
