// libFuzzer entry of the cluster_request target; the harness is in ClusterRequestHarness.h.
#include "fuzz/ClusterRequestHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzClusterRequest(data, size);
  return 0;
}
