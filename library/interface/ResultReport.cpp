#include "interface/ResultReport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>

#include "engine/MemberOrder.h"
#include "interface/LogMessage.h"
#include "interface/ReplacingFile.h"
#include "interface/XmlEscape.h"

#if defined(_WIN32)
#include <io.h>
#define KELVO_ISATTY _isatty
#define KELVO_FILENO _fileno
#else
#include <unistd.h>
#define KELVO_ISATTY isatty
#define KELVO_FILENO fileno
#endif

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

// Output buffer, reused for the header, each cluster and the trailer.
std::string& OutputBuffer() {
  static std::string buffer;
  return buffer;
}

bool WritePiece(std::FILE* file) {
  std::string& buffer = OutputBuffer();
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
  for (const MemberEntry& entry : cluster.members) {
    text.clear();
    const int32_t* ids = table.WordIds(entry.document);
    const int32_t count = table.WordCount(entry.document);
    for (int32_t k = 0; k < count; ++k) {
      const int32_t id = ids[k];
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

bool WriteResultFile(const char* path, CParserCore& engine, CParserCore& scratch,
                     int32_t maxClusters, int32_t maxDocuments) {
  if (path == nullptr || path[0] == '\0') {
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
  const bool progress = KELVO_ISATTY(KELVO_FILENO(stdout)) != 0;
  const std::vector<ClusterRecord>& clusters = engine.clusters();
  const int32_t listed = static_cast<int32_t>(
      std::min<size_t>(clusters.size(), static_cast<size_t>(maxClusters)));

  std::string& out = OutputBuffer();
  out.clear();
  out += "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>\n"
         "<KelvoCluster-Result>\n\n";
  AppendInt(out, "<clusnum>%d</clusnum>\n", listed);
  bool ok = WritePiece(file);

  for (int32_t i = 0; i < listed; ++i) {
    const ClusterRecord& cluster = clusters[static_cast<size_t>(i)];
    if (cluster.members.empty()) continue;
    if (progress) {
      std::printf("%d\r", i);
      std::fflush(stdout);
    }
    const ClusterLabel label =
        LabelCluster(cluster, engine.documentTable(), engine.wordList(), scratch);
    if (scratch.lostBatch()) {
      // The label would be made of part of the cluster's documents.
      out.clear();
      ReportFailure("%s", scratch.message());
      return false;
    }
    const int32_t shown = static_cast<int32_t>(
        std::min<size_t>(label.documents.size(), static_cast<size_t>(maxDocuments)));
    AppendInt(out, "\n<clus id=\"%d\">", i);
    out += "\n\t<feature>";
    AppendEscaped(out, label.text);
    out += "</feature>";
    AppendInt(out, "\n\t<docs num=\"%d\">", shown);
    for (int32_t d = 0; d < shown; ++d) {
      out += "\n\t\t<doc>";
      AppendEscaped(out, label.documents[static_cast<size_t>(d)].first);
      out += "</doc>";
    }
    out += "\n\t</docs>\n</clus>\n";
    ok = WritePiece(file) && ok;
  }
  out += "\n</KelvoCluster-Result>\n";
  ok = WritePiece(file) && ok;
  ok = result.Commit() && ok;
  if (!ok) {
    ReportFailure("result file %s write failed!", path);
    return false;
  }
  return true;
}

}  // namespace kelvo
