// libFuzzer entry of the segment_text target; the harness is in SegmentTextHarness.h.
#include "fuzz/SegmentTextHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzSegmentText(data, size);
  return 0;
}
