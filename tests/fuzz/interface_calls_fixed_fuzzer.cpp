// libFuzzer entry of the interface_calls_fixed target: the call sequences of
// InterfaceCallsHarness.h against the small fixed lexicon, where most text
// is unknown to the dictionary and stop words and the other word classes
// are frequent; a build costs little here, so far more sequences run.
#include <memory>

#include "fuzz/InterfaceCallsHarness.h"

namespace {
std::unique_ptr<kelvo_fuzz::InterfaceSession> session;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  session = std::make_unique<kelvo_fuzz::InterfaceSession>(false);
  std::atexit([] { session.reset(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzInterfaceCalls(data, size);
  return 0;
}
