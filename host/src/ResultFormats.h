// The tool's readable output formats of a run; the XML format is the
// library's file itself (see ResultDocument.h).
#ifndef KELVOCLUSTER_TOOL_RESULTFORMATS_H_
#define KELVOCLUSTER_TOOL_RESULTFORMATS_H_

#include <string>

#include "RunResult.h"

namespace kelvocluster {

// JSON (UTF-8), as docs/JSON.md describes it:
//   {"clusnum": N, "clusterCount": C, "documentCount": D, "listedClusters": L,
//    "unclusteredCount": U, "unclustered": [signatures],
//    "clusters": [{"id": I, "rank": R, "label": [words], "size": S,
//                  "listed": M, "documents": [signatures]}, ...]}
// with the listed clusters, heaviest first; "size" is the cluster's true
// number of documents, "listed" how many "documents" holds. When documents
// carry a preview (--lines), each cluster's "previews" and the root's
// "unclusteredPreviews" give the start of each document's text, in the order
// of "documents" and "unclustered".
std::string FormatJson(const RunResult& run);

// A table for people: a header with the counts, then one row per listed
// cluster with its id, true size and label, followed by its first
// `firstDocs` listed documents (each with its preview, when it has one) and
// how many more it holds.
std::string FormatText(const RunResult& run, size_t firstDocs);

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_RESULTFORMATS_H_
