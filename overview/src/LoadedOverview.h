// LoadedOverview: the Overview of the public header, over a loaded lexicon.
#ifndef KELVO_OVERVIEW_LOADEDOVERVIEW_H_
#define KELVO_OVERVIEW_LOADEDOVERVIEW_H_

#include <memory>
#include <string>
#include <vector>

#include "KelvoOverview.h"
#include "OverviewLexicon.h"
#include "TopicBuilder.h"

namespace kelvo_overview {

class LoadedOverview : public Overview {
 public:
  // Loads the lexicon of `lexiconDir`; false with the reason in `*error`.
  // Throws std::bad_alloc.
  bool Load(const std::string& lexiconDir, std::string* error) {
    lexicon_ = std::make_shared<OverviewLexicon>();
    return lexicon_->Load(lexiconDir, error);
  }

  using Overview::Build;
  bool Build(const std::vector<Document>& documents, const std::vector<PhraseCluster>& clusters,
             const Options& options, Result* result, std::unique_ptr<TopicModel>* model,
             std::string* error) const override;
  std::unique_ptr<TopicModel> LoadModel(const std::string& path, std::string* error) const override;

  // Build with the method's settings given (for experiments); Build uses
  // the defaults of Tuning.
  bool BuildTuned(const std::vector<Document>& documents,
                  const std::vector<PhraseCluster>& clusters, const Options& options,
                  const Tuning& tuning, Result* result, std::string* error,
                  std::unique_ptr<TopicModel>* model = nullptr) const;

 private:
  std::shared_ptr<OverviewLexicon> lexicon_;
};

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_LOADEDOVERVIEW_H_
