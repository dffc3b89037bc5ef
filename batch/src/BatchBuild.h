// Building one batch alone, and where the batches end.
//
// A batch's clusters, as its build's assignment made them, behind the header:
//   u32 maxClus of the kept list they are for; u8 whether the builder's own
//   cap cut the list; u32 documents the batch held;
//   u32 documents named, each: signature (u32 length, bytes), its input
//   number (u32; the word ids stay in the partitions);
//   u32 clusters, each: name (u32 length, bytes), weight (f32), members
//   (u32 count, each u32 document, i32 hits; in signature order).
//
// The builder caps its list at 4 * maxClus + 1 clusters (twice the kept
// list's): a fold takes a batch's clusters in order until its list holds
// more than 2 * maxClus, and a batch's clusters of distinct names that
// merge into it number at most maxClus, so a fold never reaches past that
// cut unless a batch repeats names more than maxClus times (it then fails).
#ifndef KELVO_BATCH_BATCHBUILD_H_
#define KELVO_BATCH_BATCHBUILD_H_

#include <cstdint>
#include <string>
#include <vector>

#include "BatchState.h"

namespace kelvo_batch {

// One stretch of a partition: documents [first, end); the partition's
// document 0 is input number `number`.
struct PartitionSpan {
  const unsigned char* data;
  size_t size;
  int32_t first;
  int32_t end;
  int32_t number;
};

// Builds the documents of `spans` alone into *out; false with the reason.
bool BuildBatch(BatchState& state, const std::vector<PartitionSpan>& spans, std::string* out);

// The index one past each batch's last document, by the library's rule: a
// batch ends with the document whose tokens take it beyond `batchTokens`;
// refused documents (count -1) belong to none. The last batch ends at the
// end when any document is left.
std::vector<int32_t> BatchEnds(const int32_t* counts, int32_t count, int32_t batchTokens);

}  // namespace kelvo_batch

#endif  // KELVO_BATCH_BATCHBUILD_H_
