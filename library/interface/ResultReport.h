// The result report: builds the main engine, labels every listed cluster by
// clustering its own documents again in the scratch engine, and writes the
// XML result file (GB2312, root element KelvoCluster-Result) cluster by
// cluster.
#ifndef KELVO_INTERFACE_RESULTREPORT_H_
#define KELVO_INTERFACE_RESULTREPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CParserCore.h"
#include "interface/ScratchWorkers.h"

namespace kelvo {

// The label of one cluster and the documents to list for it.
struct ClusterLabel {
  std::string text;  // the cluster's name and up to nine further names, each + " "
  std::vector<std::pair<std::string, int32_t>> documents;  // (signature, score), member order
};

// Computes the label of `cluster` from the features that `scratch` found in
// its documents (scratch.clusters() after its build), and the ordered list of
// documents: those of the accepted features with their hits summed, or the
// cluster's own members (documents of `table`) when that gives none.
ClusterLabel MakeLabel(const ClusterRecord& cluster, const DocumentTable& table,
                       const CParserCore& scratch);

// Clusters the members of `cluster` (documents of `table`) in `scratch`
// (reset first) and returns their label; member texts are rebuilt from their
// word ids with `words`.
ClusterLabel LabelCluster(const ClusterRecord& cluster, const DocumentTable& table,
                          const CWordList* words, CParserCore& scratch);

// The result file's pieces: the header of a file that lists `listed`
// clusters; the entry of listed cluster `index` with `label`, at most
// `maxDocuments` of its documents (sets *gb18030 when a text holds a
// character GB2312 lacks); the trailer.
void AppendResultHeader(std::string& out, int32_t listed);
void AppendClusterEntry(std::string& out, int32_t index, const ClusterLabel& label,
                        int32_t maxDocuments, bool* gb18030);
void AppendResultTrailer(std::string& out);

// Writes the result file of `engine`'s clusters (after its build) to `path`,
// under a temporary name first (ReplacingFile), so that a failed or
// interrupted write leaves the previous file in place. Returns false, with
// the last-error text set and logged, when the path is empty, cannot be
// opened, a label's build loses its batch, or the file cannot be written
// completely.
// Labels are made by `workers` (with `scratch` on the calling thread) when
// there are any; the file is the same either way.
bool WriteResultFile(const char* path, CParserCore& engine, CParserCore& scratch,
                     int32_t maxClusters, int32_t maxDocuments, ScratchWorkers* workers = nullptr);

}  // namespace kelvo

#endif  // KELVO_INTERFACE_RESULTREPORT_H_
