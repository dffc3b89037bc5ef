/*
 * Builds the sample corpus once and hands out the same object afterwards. The text files are read
 * in name order, clustered by the library in a temporary working directory, and the clusters are
 * then picked out of the result file by plain string search. Cluster members are positions in the
 * documents list, found through a map from file name to index, so that list must not be reordered
 * once the map is filled.
 */
#include "SampleCorpus.h"

#include <dirent.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "KelvoCluster.h"
#include "support/TempWorkdir.h"

namespace kelvo_test {

namespace {

SampleCorpus MakeSample() {
  SampleCorpus corpus;
  const std::string dir = std::string(KELVO_SOURCE_DIR) + "/examples/sample";
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0) names.push_back(n);
    }
    closedir(d);
  }
  // readdir promises no order; sorting makes the document indices the same on every machine.
  std::sort(names.begin(), names.end());
  std::map<std::string, size_t> index;
  for (const std::string& n : names) {
    index[n] = corpus.documents.size();
    corpus.documents.push_back({n, ReadFile(dir + "/" + n)});
  }
  std::string xml;
  {
    TempWorkdir workdir;
    workdir.LinkDefaultLexicon();
    if (!CLUS_Init() || !CLUS_SetParameter(10000, 10000)) throw std::runtime_error("CLUS_Init");
    for (const kelvo_overview::Document& d : corpus.documents) {
      CLUS_AddContent(d.text.c_str(), d.signature.c_str());
    }
    const bool written = CLUS_GetLatestResult("result.xml");
    // Shuts the library down before the result is checked, so a failed write does not leave it
    // initialised.
    CLUS_Exit();
    if (!written) throw std::runtime_error("CLUS_GetLatestResult");
    // Must happen inside this block, while the temporary directory still exists.
    xml = ReadFile("result.xml");
  }
  // The result file's clusters: <clus id="N"> <feature>words </feature> <doc>name</doc>...
  // (the sample's names and words hold no markup characters).
  auto between = [&xml](const std::string& open, const std::string& close, size_t from,
                        size_t limit, size_t* end) {
    // Only the opening mark is held to the limit, which keeps a search inside its cluster; the
    // result is the position just after that mark.
    const size_t start = xml.find(open, from);
    if (start == std::string::npos || start >= limit) return std::string::npos;
    *end = xml.find(close, start + open.size());
    return *end == std::string::npos ? std::string::npos : start + open.size();
  };
  size_t clusEnd = 0;
  for (size_t at = between("<clus id=\"", "</clus>", 0, xml.size(), &clusEnd);
       at != std::string::npos;
       at = between("<clus id=\"", "</clus>", clusEnd, xml.size(), &clusEnd)) {
    kelvo_overview::PhraseCluster cluster;
    cluster.id = std::stol(xml.substr(at, xml.find('"', at) - at));
    size_t end = 0;
    const size_t feature = between("<feature>", "</feature>", at, clusEnd, &end);
    if (feature != std::string::npos) {
      const std::string words = xml.substr(feature, end - feature);
      size_t p = 0;
      while (p < words.size()) {
        // The last word may lack a space after it, hence the min; the trailing space in "ab cd "
        // adds no empty word.
        const size_t q = std::min(words.find(' ', p), words.size());
        if (q > p) cluster.label.push_back(words.substr(p, q - p));
        p = q + 1;
      }
    }
    for (size_t doc = between("<doc>", "</doc>", at, clusEnd, &end); doc != std::string::npos;
         doc = between("<doc>", "</doc>", end, clusEnd, &end)) {
      // A name that is not among the documents makes at() throw instead of giving a wrong index.
      cluster.members.push_back(index.at(xml.substr(doc, end - doc)));
    }
    corpus.clusters.push_back(std::move(cluster));
  }
  return corpus;
}

}  // namespace

const SampleCorpus& Sample() {
  // If MakeSample throws, the static stays uninitialised and the next call tries again.
  static const SampleCorpus corpus = MakeSample();
  return corpus;
}

std::string SampleTopicOf(const std::string& signature) {
  // The folder goes first, so a hyphen in a folder name cannot cut the topic short; a name without
  // a hyphen is returned whole.
  const size_t slash = signature.find_last_of('/');
  const std::string name = slash == std::string::npos ? signature : signature.substr(slash + 1);
  return name.substr(0, name.find('-'));
}

}  // namespace kelvo_test
