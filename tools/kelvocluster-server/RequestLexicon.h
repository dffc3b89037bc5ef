// RequestLexicon: the lexicon of one request that names own words or stop
// words, in a worker process. The words are written to files in the
// worker's private working directory, the lexicon is derived from the
// worker's one (DerivedLexicon.h) into a cache folder of that directory,
// the three lexicon links of the directory are pointed at it and the
// worker's library session is started again on it; Restore points the
// links back, starts the session on the worker's own lexicon again and
// removes the words and the cache.
//
// A worker runs one request at a time and every worker has its own
// directory, so no two derivations share a folder: nothing races, and the
// disk used is one derived lexicon per worker at most, for the length of
// one request.
#ifndef KELVOCLUSTER_SERVER_REQUESTLEXICON_H_
#define KELVOCLUSTER_SERVER_REQUESTLEXICON_H_

#include <string>
#include <vector>

#include "ClusterSession.h"

namespace kelvocluster_server {

class RequestLexicon {
 public:
  // `workdir`: the worker's working directory (the current directory),
  // whose lexicon links name the files of `baseLexiconDir`; `session`: the
  // worker's started library session, which outlives this.
  RequestLexicon(std::string workdir, std::string baseLexiconDir,
                 kelvocluster::ClusterSession* session)
      : workdir_(std::move(workdir)), base_(std::move(baseLexiconDir)), session_(session) {}

  // Derives the lexicon of the words (UTF-8) and starts the session on it,
  // cleared. On success `*dir` is its folder (for the overview) and
  // `*leftOut` the words it could not hold, each as "WORD
  // (options.userWords[N]): reason". False, with the reason, when it cannot
  // be made or the session does not start on it; the session is then
  // already back on the worker's own lexicon, or `broken()`.
  bool Use(const std::vector<std::string>& userWords, const std::vector<std::string>& stopWords,
           std::string* dir, std::vector<std::string>* leftOut, std::string* error);

  // Back to the worker's own lexicon after Use; does nothing otherwise.
  // False when the session does not start again: the worker must end.
  bool Restore(std::string* error);

  // Whether the session could not be started on either lexicon.
  bool broken() const { return broken_; }

 private:
  bool PointLinksAt(const std::string& lexiconDir, std::string* error) const;
  bool Restart(const std::string& lexiconDir, std::string* error);
  void RemoveFiles() const;

  std::string workdir_;
  std::string base_;
  kelvocluster::ClusterSession* session_;
  bool inUse_ = false;
  bool broken_ = false;
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_REQUESTLEXICON_H_
