// Labelling the listed clusters of the kept list anywhere, and the result
// file made from their entries.
//
// Listed clusters, behind the header: u32 documents listed per cluster;
// u32 clusters, each: i32 index, name (u32 length, bytes), u32 members,
// each: i32 hits, signature (u32 length, bytes), word ids (u32 count, i32).
// Entries, behind the header: u32 entries, each: i32 index, u8 whether it
// holds a character GB2312 lacks, the entry's bytes (u32 length, bytes); a
// cluster without members has none, as in the library's file.
#ifndef KELVO_BATCH_CLUSTERLABELS_H_
#define KELVO_BATCH_CLUSTERLABELS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "BatchState.h"

namespace kelvo_batch {

// How many clusters the result file lists.
int32_t ListedCount(const BatchState& state);

// The listed clusters [first, first + count) of the kept list into *out.
bool ListClusters(BatchState& state, int32_t first, int32_t count, std::string* out);

// Labels listed clusters (ListClusters' string) with the scratch engine.
bool LabelClusters(BatchState& state, const unsigned char* data, size_t size, std::string* out);

// One entries string of LabelClusters.
struct EntryBytes {
  const unsigned char* data;
  size_t size;
};

// Writes the result file of the kept list from the entries of every listed
// cluster, in order.
bool WriteLabelledResult(BatchState& state, const char* path,
                         const std::vector<EntryBytes>& entries);

}  // namespace kelvo_batch

#endif  // KELVO_BATCH_CLUSTERLABELS_H_
