// libFuzzer entry of the block_merge target; the harness is in
// BlockMergeHarness.h. Block files go to the process's scratch directory.
#include <filesystem>

#include "fuzz/BlockMergeHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::filesystem::current_path(kelvo_fuzz::ScratchDir());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_fuzz::FuzzBlockMerge(data, size);
  return 0;
}
