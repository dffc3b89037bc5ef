/*
 * Turns the kept list into the result file in steps that can run in different processes.
 * ListClusters writes out a range of clusters with signatures and input numbers, ListedNumbers
 * tells which documents' word ids are needed, LabelClusters joins the two into finished entries,
 * and WriteLabelledResult puts the entries into one file. Labelling takes its clusters from the
 * bytes alone and works with the scratch engine, while the other steps read state.fold, so the
 * kept list must stay the same from listing to writing.
 */
#include "ClusterLabels.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ByteCodec.h"
#include "KelvoBatch.h"
#include "interface/ReplacingFile.h"
#include "interface/ResultReport.h"
#include "interface/XmlEscape.h"

namespace kelvo_batch {

int32_t ListedCount(const BatchState& state) {
  return static_cast<int32_t>(
      std::min<size_t>(state.fold.clusters().size(), static_cast<size_t>(state.nMaxClus)));
}

bool ListClusters(BatchState& state, int32_t first, int32_t count, std::string* out) {
  const int32_t listed = ListedCount(state);
  // Comparing count with listed - first avoids the overflow that first + count could have. With 10
  // listed, first 10 and count 0 pass and give an empty list, while first 8 and count 3 fail.
  if (first < 0 || count < 0 || first > listed || count > listed - first) {
    return state.Fail("clusters out of the listed range");
  }
  const kelvo::DocumentTable& table = state.fold.documentTable();
  out->clear();
  ByteWriter w(out);
  w.Header(kListMagic, KB_FORMAT_VERSION, state.fingerprint);
  // The limit travels with the clusters, so the labelling process uses this one and not its own
  // nMaxDoc.
  w.U32(static_cast<uint32_t>(state.nMaxDoc));
  w.U32(static_cast<uint32_t>(count));
  for (int32_t i = first; i < first + count; ++i) {
    const kelvo::ClusterRecord& cluster = state.fold.clusters()[static_cast<size_t>(i)];
    w.I32(i);
    w.Text(cluster.name);
    w.U32(static_cast<uint32_t>(cluster.members.size()));
    for (const kelvo::MemberEntry& member : cluster.members) {
      const std::string_view signature = table.SignatureView(member.document);
      w.I32(member.hits);
      w.Text(signature);
      w.U32(static_cast<uint32_t>(state.numberOf.at(std::string(signature))));
    }
  }
  return true;
}

bool ListedNumbers(BatchState& state, int32_t first, int32_t count, std::vector<int32_t>* out) {
  const int32_t listed = ListedCount(state);
  if (first < 0 || count < 0 || first > listed || count > listed - first) {
    return state.Fail("clusters out of the listed range");
  }
  const kelvo::DocumentTable& table = state.fold.documentTable();
  out->clear();
  for (int32_t i = first; i < first + count; ++i) {
    for (const kelvo::MemberEntry& member : state.fold.clusters()[static_cast<size_t>(i)].members) {
      out->push_back(state.numberOf.at(std::string(table.SignatureView(member.document))));
    }
  }
  // A document can belong to several clusters: members 7, 3 and 3, 9 are gathered as 7, 3, 3, 9
  // and leave as 3, 7, 9.
  std::sort(out->begin(), out->end());
  out->erase(std::unique(out->begin(), out->end()), out->end());
  return true;
}

// Word ids are only viewed until a member needs them, so the wordIds bytes must stay in place
// during the call. After a failure *out may hold part of a string.
bool LabelClusters(BatchState& state, const unsigned char* data, size_t size,
                   const std::vector<EntryBytes>& wordIds, std::string* out) {
  // Where each document's word ids lie, by input number.
  std::unordered_map<int32_t, std::pair<const unsigned char*, uint32_t>> idsOf;
  for (const EntryBytes& bytes : wordIds) {
    ByteReader r(bytes.data, bytes.size);
    uint32_t n = 0;
    if (!r.Header(kWordIdsMagic, KB_FORMAT_VERSION, state.fingerprint) || !r.U32(&n) ||
        !r.Fits(n, 8)) {
      return state.Fail("not word ids of this lexicon and format");
    }
    for (uint32_t k = 0; k < n; ++k) {
      uint32_t number = 0;
      const unsigned char* ids = nullptr;
      uint32_t count = 0;
      if (!r.U32(&number) || !r.Ids(&ids, &count) || count > kLabelWordIds) {
        return state.Fail("damaged word ids");
      }
      // A number given twice keeps the later ids.
      idsOf[static_cast<int32_t>(number)] = {ids, count};
    }
    if (!r.atEnd()) return state.Fail("damaged word ids");
  }
  ByteReader r(data, size);
  uint32_t maxDocuments = 0, count = 0;
  // maxDocuments is later passed as a signed number, so zero and values above INT32_MAX are
  // refused here. A cluster takes at least 12 bytes: index, name length and member count.
  if (!r.Header(kListMagic, KB_FORMAT_VERSION, state.fingerprint) || !r.U32(&maxDocuments) ||
      !r.U32(&count) || maxDocuments == 0 || maxDocuments > INT32_MAX || !r.Fits(count, 12)) {
    return state.Fail("not listed clusters of this lexicon and format");
  }
  out->clear();
  ByteWriter w(out);
  w.Header(kEntriesMagic, KB_FORMAT_VERSION, state.fingerprint);
  // Empty clusters are passed over, so the count is known only at the end. A zero holds its place
  // at byte 16, after the 4 + 4 + 8 bytes of the header, until it is patched.
  const size_t countAt = w.size();
  w.U32(0);
  uint32_t written = 0;
  std::vector<int32_t> ids;
  std::string entry;
  for (uint32_t c = 0; c < count; ++c) {
    int32_t index = 0;
    std::string_view name;
    uint32_t members = 0;
    if (!r.I32(&index) || !r.Text(&name) || !r.U32(&members) || !r.Fits(members, 12)) {
      return state.Fail("damaged listed clusters");
    }
    // Each cluster gets a table of its own, so member.document refers to this one and not to the
    // kept table.
    kelvo::DocumentTable table;
    kelvo::ClusterRecord cluster;
    cluster.name.assign(name);
    cluster.members.resize(members);
    for (kelvo::MemberEntry& member : cluster.members) {
      std::string_view signature;
      uint32_t number = 0;
      if (!r.I32(&member.hits) || !r.Text(&signature) || !r.U32(&number)) {
        return state.Fail("damaged listed clusters");
      }
      auto found = idsOf.find(static_cast<int32_t>(number));
      if (found == idsOf.end()) {
        return state.Fail("the word ids of document " + std::to_string(number) + " are missing");
      }
      ids.resize(found->second.second);
      ByteReader::CopyIds(found->second.first, found->second.second, ids.data());
      member.document = table.Add(signature, ids.data(), ids.size());
    }
    if (cluster.members.empty()) continue;
    const kelvo::ClusterLabel label =
        kelvo::LabelCluster(cluster, table, state.scratch.wordList(), state.scratch);
    // The outcome is taken before Reset and judged after it, so the scratch engine is reset on
    // failure too.
    const bool lost = state.scratch.lostBatch();
    const std::string message = state.scratch.message();
    state.scratch.Reset();
    if (lost) return state.Fail(message);
    bool gb18030 = false;
    entry.clear();
    kelvo::AppendClusterEntry(entry, index, label, static_cast<int32_t>(maxDocuments), &gb18030);
    w.I32(index);
    w.U8(gb18030 ? 1 : 0);
    w.Text(entry);
    ++written;
  }
  if (!r.atEnd()) return state.Fail("damaged listed clusters");
  w.PatchU32(countAt, written);
  return true;
}

// All entries are checked before the file is opened. The strings may come in any order, since each
// entry is placed by its index, and their bytes are viewed until they are written.
bool WriteLabelledResult(BatchState& state, const char* path,
                         const std::vector<EntryBytes>& entries) {
  if (path == nullptr || path[0] == '\0') return state.Fail("result filename if empty!");
  const int32_t listed = ListedCount(state);
  const std::vector<kelvo::ClusterRecord>& clusters = state.fold.clusters();
  // Every listed cluster with members needs its entry, in order.
  std::vector<std::string_view> pieces(static_cast<size_t>(listed));
  bool gb18030 = false;
  for (const EntryBytes& bytes : entries) {
    ByteReader r(bytes.data, bytes.size);
    uint32_t count = 0;
    if (!r.Header(kEntriesMagic, KB_FORMAT_VERSION, state.fingerprint) || !r.U32(&count) ||
        !r.Fits(count, 9)) {
      return state.Fail("not entries of this lexicon and format");
    }
    for (uint32_t k = 0; k < count; ++k) {
      int32_t index = 0;
      uint8_t wide = 0;
      std::string_view text;
      if (!r.I32(&index) || !r.U8(&wide) || !r.Text(&text)) return state.Fail("damaged entries");
      // An empty piece marks an index not yet filled, which is why a second entry for it and an
      // empty text are both refused.
      if (index < 0 || index >= listed || !pieces[static_cast<size_t>(index)].empty() ||
          text.empty()) {
        return state.Fail("an entry out of place");
      }
      pieces[static_cast<size_t>(index)] = text;
      gb18030 = gb18030 || wide != 0;
    }
    if (!r.atEnd()) return state.Fail("damaged entries");
  }
  for (int32_t i = 0; i < listed; ++i) {
    const bool wanted = !clusters[static_cast<size_t>(i)].members.empty();
    // Both sides must agree, as LabelClusters writes no entry for a cluster without members:
    // members without an entry fail, and so does an entry without members.
    if (wanted != !pieces[static_cast<size_t>(i)].empty()) {
      return state.Fail("the entry of cluster " + std::to_string(i) +
                        (wanted ? " is missing" : " has no members to list"));
    }
  }
  kelvo::ReplacingFile result(path);
  std::FILE* file = result.file();
  if (file == nullptr) return state.Fail(std::string("result file ") + path + " open failed!");
  std::string out;
  kelvo::AppendResultHeader(out, listed);
  bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  for (const std::string_view& piece : pieces) {
    ok = ok && std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
  }
  out.clear();
  kelvo::AppendResultTrailer(out);
  ok = ok && std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // One flagged entry changes the declaration of the whole file. It goes over the first bytes in
  // place, without the string's ending NUL, and moves nothing after it.
  if (gb18030 && std::fseek(file, 0, SEEK_SET) == 0) {
    const size_t n = sizeof kelvo::kGb18030Declaration - 1;
    ok = ok && std::fwrite(kelvo::kGb18030Declaration, 1, n, file) == n;
  }
  ok = result.Commit() && ok;
  if (!ok) return state.Fail(std::string("result file ") + path + " write failed!");
  return true;
}

}  // namespace kelvo_batch
