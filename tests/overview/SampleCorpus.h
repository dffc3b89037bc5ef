// The bundled sample corpus run through the real library: its documents and
// the library's phrase clusters with all their members, as the overview
// takes them.
#ifndef KELVO_TESTS_OVERVIEW_SAMPLECORPUS_H_
#define KELVO_TESTS_OVERVIEW_SAMPLECORPUS_H_

#include <string>
#include <vector>

#include "KelvoOverview.h"

namespace kelvo_test {

struct SampleCorpus {
  std::vector<kelvo_overview::Document> documents;      // examples/sample/*.txt in name order
  std::vector<kelvo_overview::PhraseCluster> clusters;  // the library's, in weight order
};

// Clusters examples/sample with the library and the default lexicon (in a
// private working directory); the corpus of the first call is kept.
const SampleCorpus& Sample();

// The topic name part of a sample file name: "phone" of ".../phone-02.txt".
std::string SampleTopicOf(const std::string& signature);

}  // namespace kelvo_test

#endif  // KELVO_TESTS_OVERVIEW_SAMPLECORPUS_H_
