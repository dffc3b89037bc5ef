#include "interface/CondenseText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kelvo {

std::string CondenseText(CParserCore& scratch, const char* text) {
  scratch.Reset();
  // Without a signature no document record is made, so the build keeps every
  // feature of the text as a cluster. Failures just leave fewer clusters.
  scratch.AddDocument(text, "");
  scratch.Build();

  std::vector<ClusterRecord>& features = scratch.clusters();
  // Heaviest first; among equal weights the earlier record stays first.
  std::stable_sort(features.begin(), features.end(),
                   [](const ClusterRecord& a, const ClusterRecord& b) {
                     return a.weight > b.weight;
                   });
  std::string condensed;
  const size_t taken = std::min<size_t>(features.size(), 10);
  for (size_t i = 0; i < taken; ++i) {
    const float weight = features[i].weight;
    // Weights are never negative; very large ones saturate instead of overflowing.
    const int64_t whole = weight >= 2147483647.0f ? INT64_C(2147483647)
                                                  : static_cast<int64_t>(weight);
    const int64_t times = whole / 50;
    for (int64_t k = 0; k < times; ++k) {
      condensed += features[i].name;
      condensed += ' ';
    }
  }
  return condensed;
}

}  // namespace kelvo
