/*
 * Writes a run as plain text: a line of totals, then for each listed cluster its id, full size and
 * label, with its first documents and their previews below.
 */
#include <stdio.h>

#include <unordered_map>

#include "ResultFormats.h"

namespace kelvocluster {

namespace {

// "1 document", "2 documents".
std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string FormatText(const RunResult& run, size_t firstDocs) {
  std::string out = Count(run.clusters.size(), "cluster", "clusters");
  if (run.listedClusters < run.clusters.size()) {
    out += ", the " + std::to_string(run.listedClusters) + " heaviest listed";
  }
  out += "; " + Count(run.documents.size(), "document", "documents") + ", " +
         std::to_string(run.unclustered.size()) + " in no listed cluster\n";
  if (run.listedClusters == 0) return out;

  // Points into run.documents instead of copying the previews; for a repeated signature the first
  // non-empty preview stays.
  std::unordered_map<std::string, const std::string*> previewOf;
  for (const RunDocument& d : run.documents) {
    if (!d.preview.empty()) previewOf.emplace(d.signature, &d.preview);
  }
  out += "\n   id   size  label\n";
  // Matches the width of the id and size columns printed below (5 + 2 + 5 + 2 = 14), so documents
  // stand under the label.
  const std::string indent(14, ' ');
  char line[128];
  for (size_t c = 0; c < run.listedClusters; ++c) {
    const RunCluster& cluster = run.clusters[c];
    snprintf(line, sizeof line, "%5ld  %5zu  ", cluster.id, cluster.documents.size());
    out += line;
    for (size_t i = 0; i < cluster.labelWords.size(); ++i) {
      if (i > 0) out += ' ';
      out += cluster.labelWords[i];
    }
    out += '\n';
    const size_t shown = cluster.listed < firstDocs ? cluster.listed : firstDocs;
    for (size_t i = 0; i < shown; ++i) {
      out += indent + cluster.documents[i];
      const auto preview = previewOf.find(cluster.documents[i]);
      if (preview != previewOf.end()) out += "  " + *preview->second;
      out += '\n';
    }
    if (cluster.documents.size() > shown) {
      // Counted from the full size, not the listed part: 12 members, 10 of them listed, and
      // firstDocs 3 give "... and 9 more".
      out += indent + "... and " + std::to_string(cluster.documents.size() - shown) + " more\n";
    }
  }
  return out;
}

}  // namespace kelvocluster
