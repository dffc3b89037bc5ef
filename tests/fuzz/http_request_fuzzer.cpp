// libFuzzer entry of the http_request target; the harness is in HttpRequestHarness.h.
#include "fuzz/HttpRequestHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzHttpRequest(data, size);
  return 0;
}
