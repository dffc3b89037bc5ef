#include "SampleCorpus.h"

#include <dirent.h>

#include <algorithm>
#include <map>
#include <regex>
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
    CLUS_Exit();
    if (!written) throw std::runtime_error("CLUS_GetLatestResult");
    xml = ReadFile("result.xml");
  }
  // The result file's clusters: <clus id="N"> <feature>words </feature> <doc>name</doc>...
  const std::regex clus("<clus id=\"([0-9]+)\">([\\s\\S]*?)</clus>");
  const std::regex feature("<feature>([\\s\\S]*?)</feature>");
  const std::regex doc("<doc>([^<]*)</doc>");
  for (std::sregex_iterator it(xml.begin(), xml.end(), clus), end; it != end; ++it) {
    kelvo_overview::PhraseCluster cluster;
    cluster.id = std::stol((*it)[1].str());
    const std::string body = (*it)[2].str();
    std::smatch f;
    if (std::regex_search(body, f, feature)) {
      const std::string words = f[1].str();
      size_t p = 0;
      while (p < words.size()) {
        const size_t q = std::min(words.find(' ', p), words.size());
        if (q > p) cluster.label.push_back(words.substr(p, q - p));
        p = q + 1;
      }
    }
    for (std::sregex_iterator d(body.begin(), body.end(), doc); d != end; ++d) {
      cluster.members.push_back(index.at((*d)[1].str()));
    }
    corpus.clusters.push_back(std::move(cluster));
  }
  return corpus;
}

}  // namespace

const SampleCorpus& Sample() {
  static const SampleCorpus corpus = MakeSample();
  return corpus;
}

std::string SampleTopicOf(const std::string& signature) {
  const size_t slash = signature.find_last_of('/');
  const std::string name = slash == std::string::npos ? signature : signature.substr(slash + 1);
  return name.substr(0, name.find('-'));
}

}  // namespace kelvo_test
