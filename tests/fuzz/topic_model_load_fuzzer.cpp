// libFuzzer entry of the topic_model_load target; the harness is in TopicModelLoadHarness.h.
#include "fuzz/TopicModelLoadHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzTopicModelLoad(data, size);
  return 0;
}
