// libFuzzer entry of the is_number_string target; the harness is in IsNumberStringHarness.h.
#include "fuzz/IsNumberStringHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzIsNumberString(data, size);
  return 0;
}
