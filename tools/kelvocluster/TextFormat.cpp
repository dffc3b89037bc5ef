/*
 * Builds the plain-text table: a count line, then for each cluster a row of id, size and label
 * words, with its first documents indented below.
 */
#include <stdio.h>

#include "ResultFormats.h"

namespace kelvocluster {

std::string FormatText(const ResultDocument& result, size_t firstDocs) {
  std::string out;
  char line[128];
  snprintf(line, sizeof line, "%zu clusters listed (clusnum %ld)\n", result.clusters.size(),
           result.clusnum);
  out += line;
  if (result.clusters.empty()) return out;
  out += "\n   id   size  label\n";
  // Fourteen is the id and size columns with their gaps, 5 + 2 + 5 + 2, so documents line up under
  // the label.
  const std::string indent(14, ' ');
  for (const ResultCluster& cluster : result.clusters) {
    snprintf(line, sizeof line, "%5ld  %5zu  ", cluster.id, cluster.documents.size());
    out += line;
    for (size_t i = 0; i < cluster.labelWords.size(); ++i) {
      if (i > 0) out += ' ';
      out += cluster.labelWords[i];
    }
    out += '\n';
    // With 12 documents and firstDocs 5, five are listed and the closing line says 7 more.
    const size_t shown = cluster.documents.size() < firstDocs ? cluster.documents.size() : firstDocs;
    for (size_t i = 0; i < shown; ++i) out += indent + cluster.documents[i] + '\n';
    if (cluster.documents.size() > shown) {
      snprintf(line, sizeof line, "... and %zu more\n", cluster.documents.size() - shown);
      out += indent + line;
    }
  }
  return out;
}

}  // namespace kelvocluster
