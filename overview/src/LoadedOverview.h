// LoadedOverview: the Overview of the public header, over a loaded lexicon.
#ifndef KELVO_OVERVIEW_LOADEDOVERVIEW_H_
#define KELVO_OVERVIEW_LOADEDOVERVIEW_H_

#include <string>
#include <vector>

#include "KelvoOverview.h"
#include "OverviewLexicon.h"
#include "TopicBuilder.h"

namespace kelvo_overview {

class LoadedOverview : public Overview {
 public:
  // Loads the lexicon of `lexiconDir`; false with the reason in `*error`.
  bool Load(const std::string& lexiconDir, std::string* error) {
    return lexicon_.Load(lexiconDir, error);
  }

  bool Build(const std::vector<Document>& documents, const std::vector<PhraseCluster>& clusters,
             const Options& options, Result* result, std::string* error) const override;

  // Build with the method's settings given (for experiments); Build uses
  // the defaults of Tuning.
  bool BuildTuned(const std::vector<Document>& documents,
                  const std::vector<PhraseCluster>& clusters, const Options& options,
                  const Tuning& tuning, Result* result, std::string* error) const;

 private:
  OverviewLexicon lexicon_;
};

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_LOADEDOVERVIEW_H_
