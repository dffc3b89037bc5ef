// The saved inputs of a fuzz target, for the tests that replay them under
// the normal test build: its seed corpus (corpus/<target>/) and every input
// that once found a fault (regressions/<target>/), in name order.
#ifndef KELVO_TESTS_FUZZ_REPLAYINPUTS_H_
#define KELVO_TESTS_FUZZ_REPLAYINPUTS_H_

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace kelvo_fuzz {

inline std::vector<std::string> SavedInputs(const std::string& target) {
  std::vector<std::string> files;
  for (const char* kind : {"corpus", "regressions"}) {
    const std::filesystem::path dir =
        std::filesystem::path(KELVO_SOURCE_DIR) / "tests" / "fuzz" / kind / target;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Runs `entry` on every saved input of `target`, naming each on stderr first
// so that a failing one is known; returns how many were run.
template <typename Entry>
size_t ReplaySavedInputs(const std::string& target, Entry entry) {
  const std::vector<std::string> files = SavedInputs(target);
  for (const std::string& file : files) {
    std::fprintf(stderr, "replaying %s\n", file.c_str());
    const std::string bytes = kelvo_test::ReadFile(file);
    entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  return files.size();
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_REPLAYINPUTS_H_
