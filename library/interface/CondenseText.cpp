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

  const std::vector<ClusterRecord>& features = scratch.clusters();
  // The ten heaviest; among equal weights the earlier record first. Only
  // their indexes are ordered, the records stay where they are.
  const size_t taken = std::min<size_t>(features.size(), 10);
  std::vector<uint32_t> order(features.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(taken), order.end(),
                    [&features](uint32_t a, uint32_t b) {
                      const float wa = features[a].weight, wb = features[b].weight;
                      return wa > wb || (!(wb > wa) && a < b);
                    });
  std::string condensed;
  for (size_t k = 0; k < taken; ++k) {
    const ClusterRecord& feature = features[order[k]];
    const float weight = feature.weight;
    // Weights are never negative; very large ones saturate instead of overflowing.
    const int64_t whole =
        weight >= 2147483647.0f ? INT64_C(2147483647) : static_cast<int64_t>(weight);
    const int64_t times = whole / 50;
    for (int64_t r = 0; r < times; ++r) {
      condensed += feature.name;
      condensed += ' ';
    }
  }
  return condensed;
}

}  // namespace kelvo
