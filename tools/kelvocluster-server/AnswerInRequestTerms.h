// Gives a clustering answer back in the request's own terms: each
// document named by its id as the request gave it (an integer stays a
// number), beside its title when the request gave titles, and the
// overview's listings cut to the request's maxClusters topics and maxDocs
// documents per topic, as the clusters' are (sizes stay whole). An answer
// without integer ids, titles or an overview is the command-line tool's
// JSON, byte for byte; this leaves it so.
#ifndef KELVOCLUSTER_SERVER_ANSWERINREQUESTTERMS_H_
#define KELVOCLUSTER_SERVER_ANSWERINREQUESTTERMS_H_

#include <string>
#include <vector>

#include "ClusterRequest.h"

namespace kelvocluster_server {

// What the answer needs of one document, in the order they were added.
struct DocumentTerms {
  std::string signature;  // UTF-8, as the result names the document
  std::string idJson;     // the id as the request gave it, as JSON
  bool hasTitle = false;
  std::string title;  // UTF-8
};

// Whether `documents` and `options` need the answer changed at all.
bool NeedsRequestTerms(const std::vector<DocumentTerms>& documents, const RequestOptions& options);

// Rewrites `*json` (the tool's JSON answer). False, with the reason in
// `*error`, when it does not parse.
bool PutInRequestTerms(const std::vector<DocumentTerms>& documents, const RequestOptions& options,
                       std::string* json, std::string* error);

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_ANSWERINREQUESTTERMS_H_
