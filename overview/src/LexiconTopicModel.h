// LexiconTopicModel: the TopicModel of the public header, a model's contents
// over the lexicon that weighs new texts as the build weighed its documents.
#ifndef KELVO_OVERVIEW_LEXICONTOPICMODEL_H_
#define KELVO_OVERVIEW_LEXICONTOPICMODEL_H_

#include <memory>
#include <string>
#include <vector>

#include "KelvoOverview.h"
#include "OverviewLexicon.h"
#include "TopicModelFile.h"

namespace kelvo_overview {

class LexiconTopicModel : public TopicModel {
 public:
  // The model of `data` over `lexicon`. nullptr, with the reason in
  // `*error`, when the data was made with another lexicon. Throws
  // std::bad_alloc.
  static std::unique_ptr<LexiconTopicModel> Make(std::shared_ptr<const OverviewLexicon> lexicon,
                                                 TopicModelData data, std::string* error);

  size_t topicCount() const override { return data_.topics.size(); }
  const std::vector<std::string>& label(size_t topic) const override {
    return data_.topics[topic].label;
  }
  bool Save(const std::string& path, std::string* error) const override;
  bool Assign(const std::vector<std::string>& texts, std::vector<Placement>* placements,
              std::string* error) const override;

 private:
  LexiconTopicModel() = default;

  // One text's placement; `words`, `row` and `scores` are the caller's
  // buffers, kept from text to text.
  Placement Place(const std::string& text, OverviewLexicon::Scratch* scratch,
                  std::vector<int32_t>* words, std::vector<std::pair<uint32_t, float>>* row,
                  std::vector<double>* scores) const;

  std::shared_ptr<const OverviewLexicon> lexicon_;
  TopicModelData data_;
  std::vector<int32_t> termOfWord_;  // per word id its term, or -1
  // The centroids inverted: per term its (topic, weight) entries.
  std::vector<size_t> postingStart_;  // terms + 1 offsets into postings_
  std::vector<std::pair<uint32_t, float>> postings_;
};

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_LEXICONTOPICMODEL_H_
