#include "interface/ResultReport.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "base/LibraryOutput.h"
#include "engine/MemberOrder.h"
#include "interface/LogMessage.h"
#include "interface/ReplacingFile.h"
#include "interface/XmlEscape.h"

namespace kelvo {

namespace {

constexpr size_t kMaxAcceptedNames = 9;

// Whether either text contains the other (equal texts contain each other).
bool EitherContains(const std::string& a, const std::string& b) {
  return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

// Orders (signature, score) pairs by the member order.
std::vector<std::pair<std::string, int32_t>> OrderDocuments(
    const std::map<std::string, MemberEntry>& members) {
  std::vector<ScoredSignature> list;
  list.reserve(members.size());
  for (const auto& [signature, entry] : members) list.push_back({&signature, entry.hits});
  SortByMemberOrder(list);
  std::vector<std::pair<std::string, int32_t>> ordered;
  ordered.reserve(list.size());
  for (const ScoredSignature& s : list) ordered.emplace_back(*s.signature, s.score);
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

ClusterLabel MakeLabel(const ClusterRecord& cluster, const CParserCore& scratch) {
  ClusterLabel label;
  label.text = cluster.name + " ";
  std::vector<const std::string*> accepted;
  std::map<std::string, MemberEntry> members;  // the accepted features' documents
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
    for (const auto& [signature, entry] : feature.members) {
      auto it = members.find(signature);
      if (it == members.end()) {
        members.emplace(signature, MemberEntry{entry.hits, {}});
      } else {
        it->second.hits += entry.hits;
      }
    }
  }
  label.documents = OrderDocuments(members.empty() ? cluster.members : members);
  return label;
}

ClusterLabel LabelCluster(const ClusterRecord& cluster, const CWordList* words,
                          CParserCore& scratch) {
  scratch.Reset();
  std::string text;
  for (const auto& [signature, entry] : cluster.members) {
    text.clear();
    for (int32_t id : entry.wordIds) {
      const char* word = words != nullptr ? words->GetWord(id) : nullptr;
      if (word != nullptr) {
        text.append(word, words->GetLength(id));
      } else {
        text += ' ';
      }
    }
    scratch.AddDocument(text.c_str(), signature.c_str());
  }
  scratch.Build();
  return MakeLabel(cluster, scratch);
}

bool WriteResultFile(const char* path, CParserCore& engine, CParserCore& scratch,
                     int32_t maxClusters, int32_t maxDocuments) {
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
  const int32_t listed = static_cast<int32_t>(
      std::min<size_t>(clusters.size(), static_cast<size_t>(maxClusters)));

  // One buffer for the header, each cluster and the trailer.
  std::string out;
  out += kGb2312Declaration;
  out += "\n<KelvoCluster-Result>\n\n";
  bool gb18030 = false;  // whether a text held a character that GB2312 lacks
  AppendInt(out, "<clusnum>%d</clusnum>\n", listed);
  bool ok = WritePiece(file, out);

  for (int32_t i = 0; i < listed; ++i) {
    const ClusterRecord& cluster = clusters[static_cast<size_t>(i)];
    if (cluster.members.empty()) continue;
    if (progress) PrintLibraryOutput(true, "%d\r", i);
    const ClusterLabel label = LabelCluster(cluster, engine.wordList(), scratch);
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
    AppendEscaped(out, label.text, &gb18030);
    out += "</feature>";
    AppendInt(out, "\n\t<docs num=\"%d\">", shown);
    for (int32_t d = 0; d < shown; ++d) {
      out += "\n\t\t<doc>";
      AppendEscaped(out, label.documents[static_cast<size_t>(d)].first, &gb18030);
      out += "</doc>";
    }
    out += "\n\t</docs>\n</clus>\n";
    ok = WritePiece(file, out) && ok;
  }
  out += "\n</KelvoCluster-Result>\n";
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
