// Labelling the listed clusters of the kept list anywhere, and the result
// file made from their entries.
//
// Listed clusters, behind the header: u32 documents listed per cluster;
// u32 clusters, each: i32 index, name (u32 length, bytes), u32 members,
// each: i32 hits, signature (u32 length, bytes), u32 input number.
// Word ids (PartitionFormat.h), behind the header: u32 documents, each:
// u32 input number, word ids (u32 count, i32 each).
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

// The input numbers of the members of listed clusters [first, first +
// count), ascending, each once; false when out of range.
bool ListedNumbers(BatchState& state, int32_t first, int32_t count, std::vector<int32_t>* out);

// A byte string of another step: its place and size.
struct EntryBytes {
  const unsigned char* data;
  size_t size;
};

// Labels listed clusters (ListClusters' string) with the scratch engine,
// their members' word ids read from `wordIds` (PartitionWordIds' strings).
bool LabelClusters(BatchState& state, const unsigned char* data, size_t size,
                   const std::vector<EntryBytes>& wordIds, std::string* out);

// Writes the result file of the kept list from the entries of every listed
// cluster, in order.
bool WriteLabelledResult(BatchState& state, const char* path,
                         const std::vector<EntryBytes>& entries);

}  // namespace kelvo_batch

#endif  // KELVO_BATCH_CLUSTERLABELS_H_
