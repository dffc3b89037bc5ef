// The partition: documents of the input as the library adds them, each its
// signature and its word ids (condensed first when long), packed one after
// another behind the header:
//   per document: signature (u32 length, bytes), token count (i32; -1 for a
//   document the library would refuse), that many word ids (i32).
#ifndef KELVO_BATCH_PARTITIONFORMAT_H_
#define KELVO_BATCH_PARTITIONFORMAT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BatchState.h"
#include "ByteCodec.h"

namespace kelvo_batch {

// The header of an empty partition.
std::string StartPartition(uint64_t fingerprint);

// Condenses and cuts `text` as the library's main engine takes it; appends
// the document to `partition`; returns its token count or -1 (refused).
int32_t AppendDocument(BatchState& state, std::string* partition, const char* text,
                       const char* signature);

// The word ids kept for labelling (at most kLabelWordIds) of the documents
// numbered `numbers` (ascending) of the partition at `data`, whose document
// 0 is input number `firstNumber`; false with the reason when one is not
// there or was refused.
bool PartitionWordIds(BatchState& state, const unsigned char* data, size_t size,
                      int32_t firstNumber, const std::vector<int32_t>& numbers, std::string* out);

// Reads a partition's documents in order.
class PartitionReader {
 public:
  PartitionReader(const unsigned char* data, size_t size, uint64_t fingerprint);
  // The next document, false at the end or when the bytes are damaged (ok()).
  bool Next(std::string_view* signature, int32_t* count, const unsigned char** ids);
  bool ok() const { return reader_.ok(); }

 private:
  ByteReader reader_;
};

}  // namespace kelvo_batch

#endif  // KELVO_BATCH_PARTITIONFORMAT_H_
