#include "interface/ResultReport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>

#include "base/LibraryOutput.h"
#include "engine/MemberOrder.h"
#include "interface/LogMessage.h"
#include "interface/OrderedTasks.h"
#include "interface/ReplacingFile.h"
#include "interface/XmlEscape.h"

namespace kelvo {

namespace {

constexpr size_t kMaxAcceptedNames = 9;

// Whether either text contains the other (equal texts contain each other).
bool EitherContains(const std::string& a, const std::string& b) {
  return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

// Orders (signature, score) pairs, given in signature order, by the member order.
std::vector<std::pair<std::string, int32_t>> OrderDocuments(std::vector<ScoredSignature> list) {
  SortByMemberOrder(list);
  std::vector<std::pair<std::string, int32_t>> ordered;
  ordered.reserve(list.size());
  for (const ScoredSignature& s : list) ordered.emplace_back(s.signature, s.score);
  return ordered;
}

// Writes what `buffer` holds and empties it for the next piece.
bool WritePiece(std::FILE* file, std::string& buffer) {
  const bool ok = std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
  buffer.clear();
  return ok;
}

void AppendInt(std::string& out, const char* format, int32_t value) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<int>(value));
  out += text;
}

}  // namespace

void AppendResultHeader(std::string& out, int32_t listed) {
  out += kGb2312Declaration;
  out += "\n<KelvoCluster-Result>\n\n";
  AppendInt(out, "<clusnum>%d</clusnum>\n", listed);
}

void AppendResultTrailer(std::string& out) { out += "\n</KelvoCluster-Result>\n"; }

void AppendClusterEntry(std::string& out, int32_t index, const ClusterLabel& label,
                        int32_t maxDocuments, bool* gb18030) {
  const int32_t shown = static_cast<int32_t>(
      std::min<size_t>(label.documents.size(), static_cast<size_t>(maxDocuments)));
  AppendInt(out, "\n<clus id=\"%d\">", index);
  out += "\n\t<feature>";
  AppendEscaped(out, label.text, gb18030);
  out += "</feature>";
  AppendInt(out, "\n\t<docs num=\"%d\">", shown);
  for (int32_t d = 0; d < shown; ++d) {
    out += "\n\t\t<doc>";
    AppendEscaped(out, label.documents[static_cast<size_t>(d)].first, gb18030);
    out += "</doc>";
  }
  out += "\n\t</docs>\n</clus>\n";
}

ClusterLabel MakeLabel(const ClusterRecord& cluster, const DocumentTable& table,
                       const CParserCore& scratch) {
  ClusterLabel label;
  label.text = cluster.name + " ";
  std::vector<const std::string*> accepted;
  // The accepted features' documents (by signature: the scratch table
  // numbers each feature's members anew) and their summed hits.
  std::map<std::string_view, int32_t> members;
  const DocumentTable& found = scratch.documentTable();
  for (const ClusterRecord& feature : scratch.clusters()) {
    if (accepted.size() >= kMaxAcceptedNames) break;
    bool rejected = false;
    for (const std::string* name : accepted) {
      if (EitherContains(feature.name, *name)) {
        rejected = true;
        break;
      }
    }
    if (rejected) continue;
    accepted.push_back(&feature.name);
    if (feature.name != cluster.name) label.text += feature.name + " ";
    for (const MemberEntry& entry : feature.members) {
      members[found.SignatureView(entry.document)] += entry.hits;
    }
  }
  std::vector<ScoredSignature> list;
  if (members.empty()) {
    list.reserve(cluster.members.size());
    for (const MemberEntry& entry : cluster.members) {
      list.push_back({table.Signature(entry.document), entry.hits});
    }
  } else {
    list.reserve(members.size());
    // Table signatures are NUL-terminated.
    for (const auto& [signature, hits] : members) list.push_back({signature.data(), hits});
  }
  label.documents = OrderDocuments(std::move(list));
  return label;
}

ClusterLabel LabelCluster(const ClusterRecord& cluster, const DocumentTable& table,
                          const CWordList* words, CParserCore& scratch) {
  scratch.Reset();
  std::string text;
  std::vector<int32_t> ids;
  for (const MemberEntry& entry : cluster.members) {
    text.clear();
    table.WordIds(entry.document, &ids);
    for (const int32_t id : ids) {
      const char* word = words != nullptr ? words->GetWord(id) : nullptr;
      if (word != nullptr) {
        text.append(word, words->GetLength(id));
      } else {
        text += ' ';
      }
    }
    scratch.AddDocument(text.c_str(), table.Signature(entry.document));
  }
  scratch.Build();
  return MakeLabel(cluster, table, scratch);
}

namespace {

// One listed cluster's entry, labelled and written out ahead by a worker.
struct LabelJob {
  // The cluster to label and where its words are.
  const ClusterRecord* cluster = nullptr;
  const DocumentTable* table = nullptr;
  const CWordList* words = nullptr;
  int32_t index = 0;                    // its number in the result
  int32_t maxDocuments = 0;             // documents listed at most
  const CParserCore* caller = nullptr;  // the calling thread's scratch engine
  // What labelling gave.
  std::string entry;      // the cluster's entry of the result file
  bool gb18030 = false;   // whether the entry holds a character GB2312 lacks
  bool tooLarge = false;  // left to the calling thread: it could fill a block
  bool lost = false;      // the scratch build lost its batch
  std::string message;    // the scratch engine's message then
};

// Whether labelling `cluster` stays within one index block: its rebuilt
// text, which no segmentation makes more tokens of than it has bytes, is
// shorter than a block's postings. Only such labels go to workers, whose
// engines must never write block files beside each other.
bool LabelFitsOneBlock(const ClusterRecord& cluster, const DocumentTable& table,
                       const CWordList* words) {
  int64_t bytes = 0;
  std::vector<int32_t> ids;
  for (const MemberEntry& entry : cluster.members) {
    table.WordIds(entry.document, &ids);
    for (int32_t id : ids) {
      const char* word = words != nullptr ? words->GetWord(id) : nullptr;
      bytes += word != nullptr ? words->GetLength(id) : 1;
    }
    if (bytes >= kDefaultBlockLimit) return false;
  }
  return true;
}

// Labels a cluster with `scratch` and makes its entry. On a worker's engine
// a cluster that could fill a block is left to the calling thread, whose
// engine alone may write block files.
void Label(CParserCore& scratch, LabelJob& job) {
  job.entry.clear();
  job.message.clear();
  job.gb18030 = false;
  job.lost = false;
  job.tooLarge = &scratch != job.caller && !LabelFitsOneBlock(*job.cluster, *job.table, job.words);
  if (job.tooLarge) return;
  const ClusterLabel label = LabelCluster(*job.cluster, *job.table, job.words, scratch);
  job.lost = scratch.lostBatch();
  if (job.lost) {
    job.message = scratch.message();
  } else {
    AppendClusterEntry(job.entry, job.index, label, job.maxDocuments, &job.gb18030);
  }
}

}  // namespace

bool WriteResultFile(const char* path, CParserCore& engine, CParserCore& scratch,
                     int32_t maxClusters, int32_t maxDocuments, ScratchWorkers* workers) {
  if (path == nullptr || path[0] == '\0') {
    // "if empty" is part of the interface: callers match the text. Keep it.
    ReportFailure("result filename if empty!");
    return false;
  }
  // Written beside the path and renamed over it once complete, so the
  // previous result stays until the new one is whole.
  ReplacingFile result(path);
  std::FILE* file = result.file();
  if (file == nullptr) {
    ReportFailure("result file %s open failed!", path);
    return false;
  }
  const bool progress = LibraryOutputIsTerminal();
  const std::vector<ClusterRecord>& clusters = engine.clusters();
  const int32_t listed =
      static_cast<int32_t>(std::min<size_t>(clusters.size(), static_cast<size_t>(maxClusters)));

  // One buffer for the header, each cluster and the trailer.
  std::string out;
  AppendResultHeader(out, listed);
  bool gb18030 = false;  // whether a text held a character that GB2312 lacks
  bool ok = WritePiece(file, out);

  // Labels are made a stretch ahead by the workers (by this thread alone
  // when none runs), written in order here.
  ScratchWorkers none;
  ScratchWorkers& team = workers != nullptr ? *workers : none;
  const int32_t stretch = 16 * (team.count() + 1);
  OrderedTasks<LabelJob> ahead(team, scratch);
  int32_t submitted = 0;  // clusters up to here are submitted (or empty)
  for (int32_t i = 0; i < listed; ++i) {
    for (; submitted < listed && submitted < i + stretch; ++submitted) {
      const ClusterRecord& cluster = clusters[static_cast<size_t>(submitted)];
      if (cluster.members.empty()) continue;
      LabelJob& job = ahead.Next();
      job.cluster = &cluster;
      job.table = &engine.documentTable();
      job.words = engine.wordList();
      job.index = submitted;
      job.maxDocuments = maxDocuments;
      job.caller = &scratch;
      ahead.Submit(Label);
    }
    const ClusterRecord& cluster = clusters[static_cast<size_t>(i)];
    if (cluster.members.empty()) continue;
    if (progress) PrintLibraryOutput(true, "%d\r", i);
    LabelJob& job = ahead.Front();
    if (job.tooLarge) Label(scratch, job);
    if (job.lost) {
      out.clear();
      // The label would be made of part of the cluster's documents.
      ReportFailure("%s", job.message.c_str());
      return false;
    }
    out.swap(job.entry);
    gb18030 = gb18030 || job.gb18030;
    ahead.Pop([](LabelJob&) { return true; });
    ok = WritePiece(file, out) && ok;
  }
  AppendResultTrailer(out);
  ok = WritePiece(file, out) && ok;
  if (gb18030) {
    // The declaration, of the same length, says what the file holds. A
    // target that cannot seek (a pipe) keeps the first one.
    if (std::fseek(file, 0, SEEK_SET) == 0) {
      ok = std::fwrite(kGb18030Declaration, 1, sizeof kGb18030Declaration - 1, file) ==
               sizeof kGb18030Declaration - 1 &&
           ok;
    }
  }
  ok = result.Commit() && ok;
  if (!ok) {
    ReportFailure("result file %s write failed!", path);
    return false;
  }
  return true;
}

}  // namespace kelvo
