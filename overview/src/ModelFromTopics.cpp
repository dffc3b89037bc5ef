/*
 * Turns a built result into the data of a topic model: the vocabulary with its idf, and per topic
 * a normalised sum of its documents' sparse rows. Centroid terms are renumbered from the rows'
 * compact indexes to positions in the vocabulary, so they index the model's own word list. One
 * dense array of sums serves the topics in turn.
 */
#include "ModelFromTopics.h"

#include <algorithm>
#include <cmath>

namespace kelvo_overview {

TopicModelData ModelFromTopics(const OverviewLexicon& lexicon, const TermVectors& vectors,
                               size_t keepTerms, const Result& result, double otherAbove,
                               double otherRelative) {
  TopicModelData model;
  model.lexiconFingerprint = lexicon.fingerprint();
  model.keepTerms = static_cast<uint32_t>(keepTerms);
  const std::vector<int32_t>& ids = vectors.vocabularyIds();
  model.idf = vectors.vocabularyIdf();
  model.terms.reserve(ids.size());
  for (const int32_t id : ids) model.terms.push_back(lexicon.WordText(id));
  // A row's compact term to its place in the vocabulary (both ascend by word id).
  std::vector<uint32_t> place(vectors.termCount());
  for (uint32_t t = 0; t < vectors.termCount(); ++t) {
    // With ids 3, 7, 9 a term whose word id is 7 gets place 1.
    place[t] = static_cast<uint32_t>(std::lower_bound(ids.begin(), ids.end(), vectors.wordId(t)) -
                                     ids.begin());
  }
  std::vector<double> sum(vectors.termCount(), 0.0);
  std::vector<uint32_t> touched;
  for (const Topic& topic : result.topics) {
    ModelTopic out;
    out.label = topic.label;
    out.otherBelow = std::max(otherAbove, otherRelative * topic.score);
    std::vector<size_t> docs;
    for (const TopicDocument& d : topic.documents) docs.push_back(d.document);
    std::sort(docs.begin(), docs.end());
    for (const size_t d : docs) {
      for (const TermWeight* e = vectors.begin(d); e != vectors.end(d); ++e) {
        // A zero sum marks a term not yet met in this topic, so every sum must be zero again
        // before the next one.
        if (sum[e->term] == 0) touched.push_back(e->term);
        sum[e->term] += e->weight;
      }
    }
    std::sort(touched.begin(), touched.end());
    double norm = 0;
    for (const uint32_t t : touched) norm += sum[t] * sum[t];
    // Sums 3 and 4 give norm 25, scale 0.2 and weights 0.6 and 0.8; a topic without weight gets an
    // empty centroid.
    const double scale = norm > 0 ? 1 / std::sqrt(norm) : 0;
    for (const uint32_t t : touched) {
      const float w = static_cast<float>(sum[t] * scale);
      if (w > 0) out.centroid.push_back({place[t], w});
      sum[t] = 0;
    }
    touched.clear();
    model.topics.push_back(std::move(out));
  }
  return model;
}

}  // namespace kelvo_overview
