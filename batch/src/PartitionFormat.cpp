#include "PartitionFormat.h"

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
      state.scratch.Reset();
      if (count >= 0) {
        out.I32(count);
        for (int32_t k = 0; k < count; ++k) out.I32(ids[static_cast<size_t>(k)]);
        return count;
      }
    }
  }
  out.I32(-1);
  return -1;
}

PartitionReader::PartitionReader(const unsigned char* data, size_t size, uint64_t fingerprint)
    : reader_(data, size) {
  reader_.Header(kPartitionMagic, KB_FORMAT_VERSION, fingerprint);
}

bool PartitionReader::Next(std::string_view* signature, int32_t* count, const unsigned char** ids) {
  if (!reader_.ok() || reader_.atEnd()) return false;
  if (!reader_.Text(signature) || !reader_.I32(count)) return false;
  if (*count < -1) return reader_.Fail();
  const size_t n = *count < 0 ? 0 : static_cast<size_t>(*count);
  return reader_.Bytes(4 * n, ids);
}

}  // namespace kelvo_batch
