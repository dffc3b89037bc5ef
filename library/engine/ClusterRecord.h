// The records that the engine shares with the library interface: a cluster,
// its member documents, and the signed documents of a batch. Documents are
// numbers: a member's in the engine's DocumentTable, a record's in the
// batch's BatchSignatures.
#ifndef KELVO_ENGINE_CLUSTERRECORD_H_
#define KELVO_ENGINE_CLUSTERRECORD_H_

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

// One document's membership in one cluster.
struct MemberEntry {
  int32_t hits = 0;       // occurrences of the feature counted in it
  int32_t document = -1;  // its signature and word ids in the DocumentTable
};

// One cluster, named by the feature that made it.
struct ClusterRecord {
  std::string name;  // the feature's word texts joined without separator
  float weight = 0;  // the feature's weight; summed over merged builds
  // One entry per signature, in the signatures' byte-wise order.
  std::vector<MemberEntry> members;
};

// One signed document of the current batch.
struct DocumentRecord {
  int32_t document = -1;      // its signature's number in the batch; -1 only
                              // for a text refused midway
  int32_t lastPosition = -1;  // stream position of its last token
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_CLUSTERRECORD_H_
