// One use of the clustering library through its C interface, from CLUS_Init
// to CLUS_Exit, with every failure turned into a readable UTF-8 text. The
// process's current directory must be the private working directory for
// the whole session: the library reads its lexicon and writes its log there.
#ifndef KELVOHOST_CLUSTERSESSION_H_
#define KELVOHOST_CLUSTERSESSION_H_

#include <string>
#include <unordered_map>
#include <vector>

#include "SignatureSet.h"

namespace kelvocluster {

class ClusterSession {
 public:
  // With `signaturesUnique` the caller promises that every signature it
  // adds is new (the host's ordinal numbers): none is then looked up, kept
  // or numbered.
  explicit ClusterSession(bool signaturesUnique = false) : unique_(signaturesUnique) {}
  // Calls CLUS_Exit when Start succeeded.
  ~ClusterSession();
  ClusterSession(const ClusterSession&) = delete;
  ClusterSession& operator=(const ClusterSession&) = delete;

  // CLUS_Init. False when the library cannot start; `*message` then holds
  // the log's message (for example "Dict.pdat init failed!").
  bool Start(std::string* message);

  // CLUS_SetParameter. False, with the last-error text in `*message`, when
  // the library rejects the limits.
  bool SetLimits(int maxClusters, int maxDocs, std::string* message);

  // CLUS_AddContent with GB bytes and a GB signature. The library merges
  // documents of one signature, so a signature this session has already
  // taken gets "#2", "#3", ... appended: every document keeps its own. On
  // success the signature used is appended to signatures(). False when the
  // library refuses the document; `*message` then holds its latest message
  // (the last-error text for what the interface refuses, the engine's
  // message otherwise, as the log records both).
  bool Add(const std::string& text, const std::string& signature, std::string* message);

  // The GB signatures of the documents taken, in the order they were added.
  const std::vector<std::string>& signatures() const { return signatures_; }

  // CLUS_GetLatestResult into `resultFile`. False, with the last-error text
  // in `*message`, when the file could not be written.
  bool WriteResult(const std::string& resultFile, std::string* message);

  // CLUS_CleanData, and forgets every signature taken: the next document
  // starts a new batch, as in a new session, with the lexicon and limits
  // kept. Does nothing before Start.
  void Clear();

  // CLUS_Exit, when Start succeeded; safe to call twice.
  void Stop();

  // The message of "KelvoCluster.log" in the current directory without its
  // time prefix, in UTF-8; empty when there is no log.
  static std::string ReadLogMessage();

 private:
  bool unique_ = false;                  // whether signatures are the caller's to keep unique
  bool started_ = false;                 // whether CLUS_Init succeeded and CLUS_Exit is due
  std::vector<std::string> signatures_;  // the documents taken, in order
  SignatureSet taken_{&signatures_};     // every signature handed to the library
  std::unordered_map<std::string, long> nextSuffix_;  // repeated signature -> next number to try
};

}  // namespace kelvocluster

#endif  // KELVOHOST_CLUSTERSESSION_H_
