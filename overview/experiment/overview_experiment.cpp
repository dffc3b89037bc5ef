// overview_experiment: runs one setting of the overview method on a corpus
// and writes the topics as a result XML for scoring against labels.
//
//   overview_experiment LEXICON_DIR DOCS_DIR CLUSTERS.json OUT.xml [key=value ...]
//
// CLUSTERS.json is `kelvocluster --format json` of DOCS_DIR with limits large
// enough to list every member (--max-clusters 100000 --max-docs 100000).
// Keys: topics, min, rounds, auto, place, placek, bases, basemin, dims,
// power, seed; html=FILE also writes the report. One
// <clus> per topic, each document in its topic only, Other left out.
#include <dirent.h>
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/GbToUtf8.h"
#include "LoadedOverview.h"

namespace {

using namespace kelvo_overview;

// Binary mode keeps the document bytes unchanged, since Document::text expects the raw GB bytes. A
// path that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns bare file names, without the directory. A directory that cannot be opened gives an empty
// list.
std::vector<std::string> TextFiles(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    // The size test comes before the substr, whose start would otherwise wrap below zero, and it
    // also rejects a file named just ".txt".
    if (n.size() > 4 && n[0] != '.' && n.substr(n.size() - 4) == ".txt") names.push_back(n);
  }
  closedir(d);
  // readdir promises no order. A document's index comes from this list, so sorting gives the same
  // numbering on each run over the same files.
  std::sort(names.begin(), names.end());
  return names;
}

// The tool's JSON is UTF-8; the overview takes labels as the library's GB bytes.
std::string Utf8ToGb(const std::string& utf8) {
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  // Twice the input is enough: the worst growth is a two-byte UTF-8 character that takes four
  // bytes in GB18030.
  std::string out(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = &out[0];
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  // iconv lowers outLeft by what it writes, so the difference is the converted length. One
  // three-byte character gets a buffer of 14; if it becomes two bytes, outLeft is 12 and 2 bytes
  // remain.
  out.resize(out.size() - outLeft);
  return out;
}

// Covers element text only. Quotes pass through unchanged, so the result does not fit inside an
// attribute value. Working character by character keeps the & of an inserted entity from being
// escaped again.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

// Settings are parsed first, then lexicon, documents and clusters are loaded, and the build runs
// before any output file is opened. Returns 2 for too few arguments and 1 when the lexicon, the
// build or the model step reports an error.
int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: overview_experiment LEXICON DOCS CLUSTERS.json OUT.xml [key=value...]\n";
    return 2;
  }
  std::map<std::string, std::string> kv;
  for (int i = 5; i < argc; ++i) {
    std::string a = argv[i];
    const size_t eq = a.find('=');
    // Splits at the first '=', so a value may itself contain one. A repeated key keeps its last
    // value, and an argument without '=' is ignored.
    if (eq != std::string::npos) kv[a.substr(0, eq)] = a.substr(eq + 1);
  }
  // The fallback passed in is usually the Tuning field itself, so an absent key leaves that
  // setting at its default.
  auto num = [&kv](const char* k, double def) { return kv.count(k) ? std::stod(kv[k]) : def; };
  Tuning tuning;
  tuning.rounds = static_cast<int>(num("rounds", tuning.rounds));
  tuning.singleWeight = num("single", tuning.singleWeight);
  tuning.latentRounds = static_cast<int>(num("lrounds", tuning.latentRounds));
  tuning.assignTerms = static_cast<size_t>(num("aterms", static_cast<double>(tuning.assignTerms)));
  tuning.settledShare = num("settled", tuning.settledShare);
  tuning.splitBelow = num("split", tuning.splitBelow);
  tuning.plusPlusStarts =
      static_cast<size_t>(num("pp", static_cast<double>(tuning.plusPlusStarts)));
  if (kv.count("starts")) {
    // A given list replaces the default starts instead of extending them: starts=2,5 leaves
    // exactly 2 and 5.
    tuning.starts.clear();
    std::istringstream list(kv["starts"]);
    std::string item;
    while (std::getline(list, item, ',')) tuning.starts.push_back(std::stoul(item));
  }
  tuning.autoSimilarity = num("auto", tuning.autoSimilarity);
  tuning.placeAboveAuto = num("place", tuning.placeAboveAuto);
  tuning.placeAboveK = num("placek", tuning.placeAboveK);
  tuning.moveAbove = num("move", tuning.moveAbove);
  tuning.placeRelativeAuto = num("rel", tuning.placeRelativeAuto);
  tuning.seedShare = num("seedshare", tuning.seedShare);
  tuning.baseClusters = static_cast<size_t>(num("bases", tuning.baseClusters));
  tuning.baseMinMembers = static_cast<size_t>(num("basemin", tuning.baseMinMembers));
  tuning.latentDims = static_cast<size_t>(num("dims", tuning.latentDims));
  tuning.latentTerms = static_cast<size_t>(num("lterms", static_cast<double>(tuning.latentTerms)));
  tuning.powerSteps = static_cast<int>(num("power", tuning.powerSteps));
  tuning.seed = static_cast<uint64_t>(num("seed", static_cast<double>(tuning.seed)));
  Options options;
  options.topics = static_cast<int>(num("topics", 0));
  options.minTopicSize = static_cast<int>(num("min", 0));

  std::string error;
  LoadedOverview overview;
  if (!overview.Load(argv[1], &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  const std::string dir = argv[2];
  std::vector<Document> documents;
  std::map<std::string, size_t> index;
  for (const std::string& name : TextFiles(dir)) {
    const std::string path = dir + "/" + name;
    // Must run before the push_back, while the size still equals the index this document is about
    // to get. The key is the directory as typed plus "/" and the name, and the cluster file's
    // document strings must match it exactly: with "docs" the key is "docs/a.txt", with "./docs"
    // it is "./docs/a.txt".
    index[path] = documents.size();
    documents.push_back({path, ReadFile(path)});
  }
  const nlohmann::json json = nlohmann::json::parse(ReadFile(argv[3]));
  std::vector<PhraseCluster> clusters;
  for (const auto& c : json["clusters"]) {
    PhraseCluster p;
    p.id = c["id"].get<long>();
    for (const auto& w : c["label"]) p.label.push_back(Utf8ToGb(w.get<std::string>()));
    for (const auto& s : c["documents"]) {
      auto it = index.find(s.get<std::string>());
      // Documents not found in the directory are dropped, so each member index lies inside
      // `documents`, as the build requires.
      if (it != index.end()) p.members.push_back(it->second);
    }
    // Clusters keep the order of the JSON, which the build takes as weight order, so they must not
    // be sorted here. One whose members were all dropped is still passed on.
    clusters.push_back(std::move(p));
  }
  // Started after loading and parsing, so the reported seconds cover the build alone.
  const auto start = std::chrono::steady_clock::now();
  Result result;
  std::unique_ptr<TopicModel> model;
  const bool withModel = kv.count("model") > 0;
  if (!overview.BuildTuned(documents, clusters, options, tuning, &result, &error,
                           withModel ? &model : nullptr)) {
    std::cerr << error << "\n";
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (withModel) {
    // The model saved, read back and given the corpus again: how many
    // documents come back in their own topic (Other included), and how long
    // the placing takes.
    if (!model->Save(kv["model"], &error)) {
      std::cerr << error << "\n";
      return 1;
    }
    // The check uses the model read back from disk, not the one in memory, so it exercises Save
    // and LoadModel as well as Assign.
    std::unique_ptr<TopicModel> loaded = overview.LoadModel(kv["model"], &error);
    if (loaded == nullptr) {
      std::cerr << error << "\n";
      return 1;
    }
    std::vector<std::string> texts;
    for (const Document& d : documents) texts.push_back(d.text);
    // -1 is also what Placement::topic holds for Other, so a document left in Other counts as
    // matching when it is placed there again.
    std::vector<int> own(documents.size(), -1);
    for (size_t t = 0; t < result.topics.size(); ++t) {
      for (const TopicDocument& d : result.topics[t].documents)
        own[d.document] = static_cast<int>(t);
    }
    const auto placing = std::chrono::steady_clock::now();
    std::vector<Placement> placements;
    if (!loaded->Assign(texts, &placements, &error)) {
      std::cerr << error << "\n";
      return 1;
    }
    const double placed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - placing).count();
    size_t same = 0;
    // Placements follow the order of `texts`, which is that of `documents`, so the same d serves
    // both. Each comparison adds 0 or 1.
    for (size_t d = 0; d < documents.size(); ++d) same += placements[d].topic == own[d];
    std::fprintf(stderr, "model: %zu of %zu in their own topic (%.2f %%), placed in %.3f s\n", same,
                 documents.size(), 100.0 * same / documents.size(), placed);
  }
  std::ofstream out(argv[4], std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<KelvoCluster-Result>\n"
      << "<clusnum>" << result.topics.size() << "</clusnum>\n";
  for (size_t t = 0; t < result.topics.size(); ++t) {
    const Topic& topic = result.topics[t];
    out << "<clus id=\"" << t << "\">\n<feature>";
    // Labels are GB bytes and the header declares UTF-8, so they are converted before being
    // escaped.
    for (const std::string& w : topic.label) out << Escape(kelvo::GbToUtf8(w)) << " ";
    out << "</feature>\n<docs num=\"" << topic.documents.size() << "\">\n";
    for (const TopicDocument& d : topic.documents) {
      out << "<doc>" << Escape(documents[d.document].signature) << "</doc>\n";
    }
    out << "</docs>\n</clus>\n";
  }
  out << "</KelvoCluster-Result>\n";
  if (kv.count("html")) {
    std::vector<std::string> signatures;
    for (const Document& d : documents) signatures.push_back(d.signature);
    std::ofstream page(kv["html"], std::ios::binary);
    // The formatted overview is wrapped in an object because the report looks for it under the
    // "overview" key. Passing signatures makes the page show paths instead of document indexes.
    page << RenderHtmlReport("{\"overview\": " + FormatOverviewJson(result, &signatures) + "}",
                             "Overview of " + dir);
  }
  // Sums the scores of placed documents but is divided by the count of all documents, so each one
  // in Other weighs in as 0. With scores 0.6 and 0.4 and a third document in Other, the fit is 1.0
  // / 3 = 0.3333.
  double fit = 0;
  for (const Topic& topic : result.topics) {
    for (const TopicDocument& d : topic.documents) fit += d.score;
  }
  std::fprintf(stderr, "topics %zu  other %zu of %zu  (%.2f s) fit %.4f\n", result.topics.size(),
               result.other.size(), documents.size(), seconds, fit / documents.size());
  // Topics come largest first, so this prints the 25 largest at most; the XML holds them all.
  for (size_t t = 0; t < result.topics.size() && t < 25; ++t) {
    std::string label;
    for (const std::string& w : result.topics[t].label) label += kelvo::GbToUtf8(w) + " ";
    std::fprintf(stderr, "  %5zu %.3f %s\n", result.topics[t].documents.size(),
                 result.topics[t].score, label.c_str());
  }
  return 0;
}
