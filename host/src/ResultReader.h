// Reads the library's result file back into the host's typed result. The
// library signed every document with its ordinal number (DocumentTable), so
// members are read as document indexes; labels stay in GB bytes here, for
// the overview, and are converted once for the views.
#ifndef KELVOHOST_RESULTREADER_H_
#define KELVOHOST_RESULTREADER_H_

#include <string>
#include <vector>

namespace kelvo_host {

// One <clus> of the file.
struct ReadCluster {
  long id = 0;                     // the clus id
  std::vector<std::string> label;  // the feature words, GB bytes
  std::vector<size_t> members;     // document indexes, in the listed order
};

// The whole file.
struct ReadResult {
  long clusnum = 0;
  std::vector<ReadCluster> clusters;  // in file order, heaviest first
};

// Parses the GB bytes of a result file whose documents are ordinal
// signatures of `documentCount` documents. False, with the reason in
// `*error`, when it does not parse or names a document that was not added.
bool ReadResultFile(const std::string& gb, size_t documentCount, ReadResult* result,
                    std::string* error);

}  // namespace kelvo_host

#endif  // KELVOHOST_RESULTREADER_H_
