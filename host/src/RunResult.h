// The facts of one clustering run that the readable formats show: every
// document taken, in input order, and every cluster the library reported with
// all its members, together with the limits of what is listed. The library
// is asked for all clusters and members (see kReportAll), and the listing is
// cut here, so sizes and what is left out can be told.
#ifndef KELVOHOST_RUNRESULT_H_
#define KELVOHOST_RUNRESULT_H_

#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "ResultDocument.h"

namespace kelvocluster {

// The limits to hand to the library so that its report holds every cluster
// the run made and every member of each.
constexpr int kReportAll = INT_MAX;

// One document the library took.
struct RunDocument {
  std::string signature;  // UTF-8, as the result file gives it back
  std::string preview;    // UTF-8 start of the text, shown beside the signature; may be empty
};

// One cluster with members.
struct RunCluster {
  long id = 0;                          // the library's cluster index (the XML's clus id)
  std::vector<std::string> labelWords;  // the cluster's phrase, then further feature words
  std::vector<std::string> documents;   // every member's signature, best first
  size_t listed = 0;                    // how many of `documents` are listed (at most maxDocs)
};

// The whole run.
struct RunResult {
  long clusnum = 0;                    // the <clusnum> the library writes at the listed limit
  std::vector<RunDocument> documents;  // every document taken, in input order
  std::vector<RunCluster> clusters;    // every cluster with members, heaviest first
  size_t listedClusters = 0;           // the first ones of `clusters` that are listed
  std::vector<size_t> unclustered;     // indexes into `documents` of those in no listed cluster
};

// The run's facts from the library's full report `all` (made with kReportAll
// as both limits), the documents taken in input order, and the limits of the
// listing: the clusters with id below `maxClusters`, each with its first
// `maxDocs` documents, are listed, and clusnum is what the library would have
// written with `maxClusters`.
RunResult MakeRunResult(const ResultDocument& all, std::vector<RunDocument> documents,
                        int maxClusters, int maxDocs);

}  // namespace kelvocluster

#endif  // KELVOHOST_RUNRESULT_H_
