/*
 * Cuts a run into batches and builds one batch alone into a byte string that the fold reads.
 * Documents come out of the partitions as word ids and pass through state.builder, whose clusters
 * and document table are then written out with the input numbers of the documents. The builder is
 * shared state, so it is reset before use and again once the string is written.
 */
#include "BatchBuild.h"

#include <string_view>
#include <unordered_map>

#include "ByteCodec.h"
#include "KelvoBatch.h"
#include "PartitionFormat.h"

namespace kelvo_batch {

// A document without tokens still opens a batch, while refused ones at the end add none. With
// counts 30, -1, 25, 10 and a limit of 50, the sum reaches 55 at index 2, so the ends are 3 and 4.
std::vector<int32_t> BatchEnds(const int32_t* counts, int32_t count, int32_t batchTokens) {
  std::vector<int32_t> ends;
  int64_t tokens = 0;
  bool open = false;
  for (int32_t i = 0; i < count; ++i) {
    if (counts[i] < 0) continue;
    open = true;
    tokens += counts[i];
    if (tokens > batchTokens) {
      ends.push_back(i + 1);
      tokens = 0;
      open = false;
    }
  }
  if (open) ends.push_back(count);
  return ends;
}

bool BuildBatch(BatchState& state, const std::vector<PartitionSpan>& spans, std::string* out) {
  kelvo::CParserCore& builder = state.builder;
  builder.Reset();
  const int32_t keptMaxClus = state.fold.maxClus();
  builder.setMaxClus(2 * keptMaxClus);
  std::vector<int32_t> ids;
  std::unordered_map<std::string_view, int32_t> numberOf;  // views into the partitions
  uint32_t documents = 0;
  for (const PartitionSpan& span : spans) {
    PartitionReader reader(span.data, span.size, state.fingerprint);
    if (!reader.ok()) return state.Fail("not a partition of this lexicon");
    std::string_view signature;
    int32_t count = 0;
    const unsigned char* packed = nullptr;
    int32_t index = 0;
    // The end is tested before Next, so no record past the stretch is read. Skipped documents
    // still advance index, which keeps span.number + index equal to the input number.
    for (; index < span.end && reader.Next(&signature, &count, &packed); ++index) {
      if (index < span.first || count < 0) continue;
      ids.resize(static_cast<size_t>(count));
      ByteReader::CopyIds(packed, static_cast<uint32_t>(count), ids.data());
      const std::string sig(signature);
      if (sig.empty() || !numberOf.emplace(signature, span.number + index).second) {
        builder.Reset();
        return state.Fail(sig.empty() ? "a document without a signature"
                                      : "a signature repeated within a batch: " + sig);
      }
      if (!builder.AddSegmentedDocument(ids.data(), count, sig.c_str())) {
        builder.Reset();
        return state.Fail(builder.message());
      }
      ++documents;
    }
    if (!reader.ok() || index < span.end) {
      builder.Reset();
      return state.Fail("a partition is damaged or shorter than its stretch");
    }
  }
  if (documents > 0 && !builder.Build()) {
    builder.Reset();
    return state.Fail(builder.message());
  }

  const std::vector<kelvo::ClusterRecord>& clusters = builder.clusters();
  const kelvo::DocumentTable& table = builder.documentTable();
  out->clear();
  ByteWriter w(out);
  w.Header(kBatchMagic, KB_FORMAT_VERSION, state.fingerprint);
  w.U32(static_cast<uint32_t>(keptMaxClus));
  // With a kept limit of 2000 the builder's is 4000, and the flag is set from 8001 clusters on.
  w.U8(static_cast<int64_t>(clusters.size()) > 2 * static_cast<int64_t>(builder.maxClus()) ? 1 : 0);
  w.U32(documents);
  w.U32(static_cast<uint32_t>(table.size()));
  // Written in table order, because the members below name their documents by index into this
  // table.
  for (int32_t d = 0; d < table.size(); ++d) {
    w.Text(table.SignatureView(d));
    w.U32(static_cast<uint32_t>(numberOf.at(table.SignatureView(d))));
  }
  w.U32(static_cast<uint32_t>(clusters.size()));
  for (const kelvo::ClusterRecord& cluster : clusters) {
    w.Text(cluster.name);
    w.F32(cluster.weight);
    w.U32(static_cast<uint32_t>(cluster.members.size()));
    for (const kelvo::MemberEntry& member : cluster.members) {
      w.U32(static_cast<uint32_t>(member.document));
      w.I32(member.hits);
    }
  }
  builder.Reset();
  return true;
}

}  // namespace kelvo_batch
