#include "AssignDocuments.h"

#include <algorithm>
#include <cmath>

namespace kelvo_overview {

namespace {

// Topic centroids stored term-major (the k weights of a term side by side),
// so that scoring a document reads one short run per entry of its row.
class CentroidTable {
 public:
  CentroidTable(const TermVectors& vectors, size_t topics)
      : vectors_(vectors), k_(topics), weights_(static_cast<size_t>(vectors.termCount()) * topics) {}

  // Rebuilds topic t for t < k from the documents whose topic[d] is t and
  // whose score[d] is at least moveAbove.
  void Fill(const std::vector<int32_t>& topic, const std::vector<float>& score, float moveAbove) {
    std::fill(weights_.begin(), weights_.end(), 0.0f);
    for (size_t d = 0; d < topic.size(); ++d) {
      if (topic[d] < 0 || score[d] < moveAbove) continue;
      const size_t t = static_cast<size_t>(topic[d]);
      for (const TermWeight* e = vectors_.begin(d); e != vectors_.end(d); ++e) {
        weights_[e->term * k_ + t] += e->weight;
      }
    }
    // Unit length per topic.
    std::vector<double> norm(k_, 0.0);
    for (size_t i = 0; i < weights_.size(); i += k_) {
      for (size_t t = 0; t < k_; ++t) norm[t] += static_cast<double>(weights_[i + t]) * weights_[i + t];
    }
    std::vector<float> scale(k_);
    for (size_t t = 0; t < k_; ++t) {
      scale[t] = norm[t] > 0 ? static_cast<float>(1 / std::sqrt(norm[t])) : 0.0f;
    }
    for (size_t i = 0; i < weights_.size(); i += k_) {
      for (size_t t = 0; t < k_; ++t) weights_[i + t] *= scale[t];
    }
  }

  // The best topic of document d among the live ones and its cosine; -1 and
  // 0 when d has no kept word.
  int32_t Best(size_t d, const std::vector<bool>& live, std::vector<float>* scores,
               float* best) const {
    std::fill(scores->begin(), scores->end(), 0.0f);
    float* s = scores->data();
    for (const TermWeight* e = vectors_.begin(d); e != vectors_.end(d); ++e) {
      const float* w = &weights_[e->term * k_];
      const float x = e->weight;
      for (size_t t = 0; t < k_; ++t) s[t] += x * w[t];
    }
    int32_t top = -1;
    *best = 0;
    for (size_t t = 0; t < k_; ++t) {
      if (live[t] && s[t] > *best) {
        *best = s[t];
        top = static_cast<int32_t>(t);
      }
    }
    return top;
  }

 private:
  const TermVectors& vectors_;
  size_t k_;
  std::vector<float> weights_;  // termCount() x k_
};

}  // namespace

Assignment AssignDocuments(const TermVectors& vectors,
                           const std::vector<std::vector<size_t>>& seeds,
                           const AssignRule& rule) {
  const size_t n = vectors.documentCount();
  std::vector<std::vector<size_t>> kept;
  for (const std::vector<size_t>& s : seeds) {
    if (!s.empty()) kept.push_back(s);
  }
  const size_t k = kept.size();
  Assignment a;
  a.topic.assign(n, -1);
  a.score.assign(n, 0.0f);
  if (k == 0) return a;
  // The seeds as a first assignment (a document of two seeds counts for both
  // only through its first).
  for (size_t t = k; t-- > 0;) {
    for (const size_t d : kept[t]) {
      a.topic[d] = static_cast<int32_t>(t);
      a.score[d] = 1;
    }
  }
  CentroidTable table(vectors, k);
  std::vector<bool> live(k, true);
  std::vector<float> scores(k);
  std::vector<size_t> sizes(k);
  const float placeAbove = static_cast<float>(rule.placeAbove);
  for (int round = 0;; ++round) {
    table.Fill(a.topic, a.score, static_cast<float>(rule.moveAbove));
    bool changed = false;
    std::fill(sizes.begin(), sizes.end(), 0);
    for (size_t d = 0; d < n; ++d) {
      float best = 0;
      int32_t t = table.Best(d, live, &scores, &best);
      if (best < placeAbove) t = -1;
      if (t != a.topic[d]) changed = true;
      a.topic[d] = t;
      a.score[d] = t < 0 ? 0.0f : best;
      if (t >= 0) ++sizes[static_cast<size_t>(t)];
    }
    // Topics below the smallest size give their documents to the others;
    // the smallest go first, one size step at a time.
    bool dissolved = false;
    for (size_t t = 0; t < k; ++t) {
      if (live[t] && sizes[t] < rule.minTopicSize) {
        live[t] = false;
        dissolved = true;
      }
    }
    if (dissolved) {
      for (size_t d = 0; d < n; ++d) {
        if (a.topic[d] >= 0 && !live[static_cast<size_t>(a.topic[d])]) a.topic[d] = -1;
      }
      // Dissolving changes the rest: go round again even past the limit.
      if (round < rule.rounds + 20) continue;
    }
    if (!changed || round >= rule.rounds) break;
  }
  // Other: documents far below their topic's typical fit.
  if (rule.placeRelative > 0) {
    std::vector<double> sum(k, 0.0);
    std::fill(sizes.begin(), sizes.end(), 0);
    for (size_t d = 0; d < n; ++d) {
      if (a.topic[d] < 0) continue;
      sum[static_cast<size_t>(a.topic[d])] += a.score[d];
      ++sizes[static_cast<size_t>(a.topic[d])];
    }
    for (size_t d = 0; d < n; ++d) {
      if (a.topic[d] < 0) continue;
      const size_t t = static_cast<size_t>(a.topic[d]);
      if (a.score[d] < rule.placeRelative * sum[t] / static_cast<double>(sizes[t])) a.topic[d] = -1;
    }
    std::fill(sizes.begin(), sizes.end(), 0);
    for (size_t d = 0; d < n; ++d) {
      if (a.topic[d] >= 0) ++sizes[static_cast<size_t>(a.topic[d])];
    }
  }
  // Number the live topics densely in seed order.
  std::vector<int32_t> number(k, -1);
  for (size_t t = 0; t < k; ++t) {
    if (live[t] && sizes[t] > 0) number[t] = static_cast<int32_t>(a.topicCount++);
  }
  for (size_t d = 0; d < n; ++d) {
    if (a.topic[d] >= 0) a.topic[d] = number[static_cast<size_t>(a.topic[d])];
    if (a.topic[d] < 0) a.score[d] = 0;
  }
  return a;
}

}  // namespace kelvo_overview
