/*
 * Packs documents into a partition and reads them back. AppendDocument adds one record to the
 * string that StartPartition opened, and PartitionReader walks such records front to back.
 * PartitionWordIds uses that walk to copy out the ids of chosen documents. The fingerprint in the
 * header ties the bytes to the lexicon that gave the ids.
 */
#include "PartitionFormat.h"

#include <algorithm>
#include <cstring>

#include "KelvoBatch.h"
#include "interface/CondenseText.h"

namespace kelvo_batch {

std::string StartPartition(uint64_t fingerprint) {
  std::string out;
  ByteWriter(&out).Header(kPartitionMagic, KB_FORMAT_VERSION, fingerprint);
  return out;
}

int32_t AppendDocument(BatchState& state, std::string* partition, const char* text,
                       const char* signature) {
  ByteWriter out(partition);
  out.Text(signature);
  int32_t count = -1;
  if (text != nullptr) {
    const size_t length = std::strlen(text);
    if (length <= kelvo::kCondenseUpTo) {
      std::vector<int32_t>& ids = state.ids;
      if (length >= kelvo::kCondenseFrom) {
        const std::string condensed = kelvo::CondenseText(state.scratch, text);
        count = state.scratch.Segment(condensed.c_str(), &ids);
      } else {
        count = state.scratch.Segment(text, &ids);
      }
      // Runs after a refused cut too, so the next document meets a reset engine; the ids are read
      // from state.ids afterwards.
      state.scratch.Reset();
      if (count >= 0) {
        out.I32(count);
        for (int32_t k = 0; k < count; ++k) out.I32(ids[static_cast<size_t>(k)]);
        return count;
      }
    }
  }
  // Reached by null text, text longer than kCondenseUpTo and a failed cut. The signature is
  // already written, so the -1 completes the record and later documents keep their positions.
  out.I32(-1);
  return -1;
}

bool PartitionWordIds(BatchState& state, const unsigned char* data, size_t size,
                      int32_t firstNumber, const std::vector<int32_t>& numbers, std::string* out) {
  PartitionReader reader(data, size, state.fingerprint);
  if (!reader.ok()) return state.Fail("not a partition of this lexicon");
  out->clear();
  ByteWriter w(out);
  w.Header(kWordIdsMagic, KB_FORMAT_VERSION, state.fingerprint);
  w.U32(static_cast<uint32_t>(numbers.size()));
  std::string_view signature;
  int32_t count = 0;
  const unsigned char* packed = nullptr;
  int64_t number = firstNumber;
  for (const int32_t wanted : numbers) {
    bool found = false;
    // One forward pass serves all wanted numbers. From firstNumber 100, wanting 102 reads three
    // documents and leaves `number` at 103, where the next search goes on. A repeated or
    // descending number is therefore not found.
    while (number <= wanted && reader.Next(&signature, &count, &packed)) {
      found = number++ == wanted;
      if (found) break;
    }
    if (!found || count < 0) {
      return state.Fail("document " + std::to_string(wanted) + " is not in the partition");
    }
    w.U32(static_cast<uint32_t>(wanted));
    const uint32_t kept = std::min(static_cast<uint32_t>(count), kLabelWordIds);
    w.U32(kept);
    out->append(reinterpret_cast<const char*>(packed), 4 * static_cast<size_t>(kept));
  }
  return true;
}

PartitionReader::PartitionReader(const unsigned char* data, size_t size, uint64_t fingerprint)
    : reader_(data, size) {
  reader_.Header(kPartitionMagic, KB_FORMAT_VERSION, fingerprint);
}

bool PartitionReader::Next(std::string_view* signature, int32_t* count, const unsigned char** ids) {
  if (!reader_.ok() || reader_.atEnd()) return false;
  if (!reader_.Text(signature) || !reader_.I32(count)) return false;
  // A count of -1 marks a refused document without ids; anything lower can only be damage.
  if (*count < -1) return reader_.Fail();
  const size_t n = *count < 0 ? 0 : static_cast<size_t>(*count);
  return reader_.Bytes(4 * n, ids);
}

}  // namespace kelvo_batch
