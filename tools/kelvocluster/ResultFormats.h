// The tool's readable output formats of a result; the XML format is the
// library's file itself (see ResultDocument.h).
#ifndef KELVOCLUSTER_TOOL_RESULTFORMATS_H_
#define KELVOCLUSTER_TOOL_RESULTFORMATS_H_

#include <string>

#include "ResultDocument.h"

namespace kelvocluster {

// JSON (UTF-8):
//   {"clusnum": N, "clusters": [{"id": I, "rank": R, "label": [words],
//    "size": M, "documents": [signatures]}, ...]}
// with the clusters in file order; "rank" counts them from 0, heaviest
// first, and "size" is the number of listed documents.
std::string FormatJson(const ResultDocument& result);

// A table for people: one row per cluster with its id, size and label,
// followed by its first `firstDocs` documents and how many more there are.
std::string FormatText(const ResultDocument& result, size_t firstDocs);

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_RESULTFORMATS_H_
