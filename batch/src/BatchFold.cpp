/*
 * Merges one batch string into the kept list and keeps state.numberOf in step with it. The string
 * is first read in full into local vectors; then its documents join the kept table, its members
 * are renumbered to that table and the engine merges the clusters. Last, the map from signature to
 * input number is rebuilt from what the list still names.
 */
#include "BatchFold.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <climits>
#include <utility>
#include <vector>

#include "BatchBuild.h"
#include "ByteCodec.h"
#include "KelvoBatch.h"

namespace kelvo_batch {

namespace {

// The signature is a view into the batch's bytes and holds only as long as they do.
struct ReadDocument {
  std::string_view signature;
  uint32_t number = 0;
};

}  // namespace

bool FoldBatch(BatchState& state, const unsigned char* data, size_t size) {
  kelvo::CParserCore& fold = state.fold;
  ByteReader r(data, size);
  if (!r.Header(kBatchMagic, KB_FORMAT_VERSION, state.fingerprint)) {
    return state.Fail("not a batch of this lexicon and format");
  }
  uint32_t maxClus = 0, documents = 0, named = 0, count = 0;
  uint8_t cut = 0;
  if (!r.U32(&maxClus) || !r.U8(&cut) || !r.U32(&documents) || !r.U32(&named)) {
    return state.Fail("a damaged batch");
  }
  if (static_cast<int32_t>(maxClus) != fold.maxClus()) {
    return state.Fail("a batch built for other limits");
  }
  // Read whole first, so a damaged string changes nothing.
  std::vector<ReadDocument> docs;
  // A document takes at least 8 bytes, a length and a number, so an impossible count is refused
  // before it sizes the vector.
  if (!r.Fits(named, 8)) return state.Fail("a damaged batch");
  docs.resize(named);
  for (ReadDocument& d : docs) {
    if (!r.Text(&d.signature) || !r.U32(&d.number) || d.number > INT32_MAX) {
      return state.Fail("a damaged batch");
    }
    if (state.numberOf.count(std::string(d.signature)) != 0) {
      return state.Fail("a signature of a kept document again: " + std::string(d.signature));
    }
  }
  std::vector<kelvo::ClusterRecord> built;
  if (!r.U32(&count) || !r.Fits(count, 12)) return state.Fail("a damaged batch");
  built.resize(count);
  for (kelvo::ClusterRecord& cluster : built) {
    std::string_view name;
    uint32_t members = 0;
    if (!r.Text(&name) || !r.F32(&cluster.weight) || !r.U32(&members) || !r.Fits(members, 8)) {
      return state.Fail("a damaged batch");
    }
    cluster.name.assign(name);
    cluster.members.resize(members);
    for (kelvo::MemberEntry& member : cluster.members) {
      uint32_t document = 0;
      // The index later subscripts number, so it must lie below named.
      if (!r.U32(&document) || !r.I32(&member.hits) || document >= named) {
        return state.Fail("a damaged batch");
      }
      member.document = static_cast<int32_t>(document);
    }
  }
  if (!r.atEnd()) return state.Fail("a damaged batch");

  // The batch's documents enter the kept table once each, in the order the
  // build met them, without word ids: labelling reads those from the
  // partitions by input number.
  kelvo::DocumentTable& table = fold.documentTable();
  // Maps the batch's own document index to the kept table's: if Add returns 7 for document 0,
  // members holding 0 then hold 7.
  std::vector<int32_t> number(named);
  std::unordered_map<std::string_view, int32_t> batchNumber;
  for (uint32_t d = 0; d < named; ++d) {
    number[d] = table.Add(docs[d].signature, nullptr, 0);
    batchNumber.emplace(docs[d].signature, static_cast<int32_t>(docs[d].number));
  }
  for (kelvo::ClusterRecord& cluster : built) {
    for (kelvo::MemberEntry& member : cluster.members) {
      member.document = number[static_cast<size_t>(member.document)];
    }
  }
  const bool capped = fold.MergeBuiltClusters(built, documents > 0);
  // The builder had cut its list and the merge did not reach the fold's cap, so clusters beyond
  // the cut could have been wanted. The merge has already changed the list, so the list and its
  // numbers are emptied together.
  if (!capped && cut != 0) {
    fold.Reset();
    state.numberOf.clear();
    return state.Fail("a batch repeats names beyond its builder's cut: the kept list is lost");
  }
  // The input numbers of the documents still named.
  std::unordered_map<std::string, int32_t> kept;
  // A document in several clusters is entered once. Fresh numbers come from the batch and older
  // ones from the previous map, which is therefore swapped out only after the loop.
  for (const kelvo::ClusterRecord& cluster : fold.clusters()) {
    for (const kelvo::MemberEntry& member : cluster.members) {
      const std::string_view signature = table.SignatureView(member.document);
      auto fresh = batchNumber.find(signature);
      kept.emplace(std::string(signature), fresh != batchNumber.end()
                                               ? fresh->second
                                               : state.numberOf.at(std::string(signature)));
    }
  }
  state.numberOf.swap(kept);
  return true;
}

}  // namespace kelvo_batch
