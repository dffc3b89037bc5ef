// libFuzzer entry of the interface_calls target; the harness is in
// InterfaceCallsHarness.h. The session lives for the whole process, with the
// build's default lexicon (or the fixed one while the build has none).
#include <cstdio>
#include <memory>

#include "fuzz/InterfaceCallsHarness.h"

namespace {
std::unique_ptr<kelvo_fuzz::InterfaceSession> session;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const bool useDefault = kelvo_fuzz::DefaultLexiconPresent();
  if (!useDefault)
    std::fprintf(stderr, "interface_calls: no default lexicon, using the fixed one\n");
  session = std::make_unique<kelvo_fuzz::InterfaceSession>(useDefault);
  std::atexit([] { session.reset(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzInterfaceCalls(data, size);
  return 0;
}
