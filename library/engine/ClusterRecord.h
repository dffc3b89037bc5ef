// The records that the engine shares with the library interface: a cluster,
// its member documents, and the signed documents of a batch.
#ifndef KELVO_ENGINE_CLUSTERRECORD_H_
#define KELVO_ENGINE_CLUSTERRECORD_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelvo {

// One document's membership in one cluster.
struct MemberEntry {
  int32_t hits = 0;              // occurrences of the feature counted in it
  std::vector<int32_t> wordIds;  // the document's word ids (at most 10002),
                                 // kept only when document tracking is on
};

// One cluster, named by the feature that made it.
struct ClusterRecord {
  std::string name;   // the feature's word texts joined without separator
  float weight = 0;   // the feature's weight; summed over merged builds
  std::map<std::string, MemberEntry> members;  // by signature, byte-wise order
};

// One signed document of the current batch.
struct DocumentRecord {
  std::string signature;     // empty only for a text refused midway
  int32_t lastPosition = -1; // stream position of its last token
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CLUSTERRECORD_H_
