#include "AssignDocuments.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ParallelRanges.h"

namespace kelvo_overview {

namespace {

// Fewest documents a thread scores in a round: below that, starting it
// costs more than it saves.
constexpr size_t kDocumentsPerPart = 256;

// Parts of a round's scoring and centroid sums per thread.
constexpr size_t kPartsPerThread = 4;

// Fewest terms a thread sums the centroids of.
constexpr size_t kTermsPerPart = 1024;

// The topic centroids in the space, one unit row per topic, with the
// scoring of documents against them: one table for each kind of space.
template <typename Space>
class CentroidTable;

// In the latent space the centroids are stored dimension-major too (the k
// values of a dimension side by side), so that a document's k cosines are
// summed together.
template <>
class CentroidTable<LatentSpace> {
 public:
  CentroidTable(const LatentSpace& space, size_t topics, WorkerTeam& /*team*/)
      : space_(space),
        k_(topics),
        d_(space.dims()),
        rows_(topics * space.dims()),
        stride_((topics + kBlock - 1) / kBlock * kBlock),
        columns_(stride_ * space.dims(), 0.0f) {}

  void Fill(const std::vector<int32_t>& topic, const std::vector<float>& score, float moveAbove) {
    std::fill(rows_.begin(), rows_.end(), 0.0f);
    for (size_t doc = 0; doc < topic.size(); ++doc) {
      if (topic[doc] < 0 || score[doc] < moveAbove) continue;
      space_.AddRow(doc, &rows_[static_cast<size_t>(topic[doc]) * d_]);
    }
    for (size_t t = 0; t < k_; ++t) {
      const float* c = &rows_[t * d_];
      double norm = 0;
      for (size_t j = 0; j < d_; ++j) norm += static_cast<double>(c[j]) * c[j];
      const float scale = norm > 0 ? static_cast<float>(1 / std::sqrt(norm)) : 0.0f;
      for (size_t j = 0; j < d_; ++j) columns_[j * stride_ + t] = c[j] * scale;
    }
  }

  void Score(size_t, size_t) {}

  int32_t Best(size_t doc, const std::vector<bool>& live, float* best, float* s) const {
    const float* r = space_.row(doc);
    // Blocks of topics summed in registers, each sum over the dimensions in
    // order as before (the padding's topics sum zeros).
    for (size_t t0 = 0; t0 < k_; t0 += kBlock) {
#if defined(__GNUC__)
      typedef float Lanes __attribute__((vector_size(16)));
      Lanes low = {0, 0, 0, 0};
      Lanes high = {0, 0, 0, 0};
      for (size_t j = 0; j < d_; ++j) {
        Lanes c0;
        Lanes c1;
        std::memcpy(&c0, &columns_[j * stride_ + t0], sizeof c0);
        std::memcpy(&c1, &columns_[j * stride_ + t0 + 4], sizeof c1);
        const float x = r[j];
        low += x * c0;
        high += x * c1;
      }
      float sum[kBlock];
      std::memcpy(sum, &low, sizeof low);
      std::memcpy(sum + 4, &high, sizeof high);
#else
      float sum[kBlock] = {};
      for (size_t j = 0; j < d_; ++j) {
        const float* c = &columns_[j * stride_ + t0];
        const float x = r[j];
        for (size_t u = 0; u < kBlock; ++u) sum[u] += x * c[u];
      }
#endif
      for (size_t u = 0; u < kBlock && t0 + u < k_; ++u) s[t0 + u] = sum[u];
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
  static constexpr size_t kBlock = 8;  // topics summed together

  const LatentSpace& space_;
  size_t k_;
  size_t d_;
  std::vector<float> rows_;     // k_ x d_: the sums
  size_t stride_;               // k_ rounded up to whole blocks
  std::vector<float> columns_;  // d_ x stride_: the unit centroids, zeros after the k_th
};

// For tf-idf rows the centroids are stored term-major (the k weights of a
// term side by side), so that scoring a document reads one short run per
// entry of its row. A topic whose documents are those of the last round has
// the same centroid to the bit, so only the topics that gained or lost a
// document are summed and scored again; every document keeps its k sums.
template <>
class CentroidTable<TermVectors> {
 public:
  CentroidTable(const TermVectors& vectors, size_t topics, WorkerTeam& team)
      : vectors_(vectors),
        team_(team),
        threads_(team.threads()),
        k_(topics),
        stride_((topics + kBlock - 1) / kBlock * kBlock),
        weights_(vectors.dims() * stride_, 0.0f),
        scale_(topics),
        sums_(vectors.documentCount() * topics),
        counted_(vectors.documentCount(), kUnfilled),
        changed_(topics, 1) {
    moved_.reserve(topics);
  }

  // The sums are kept as they are and each topic's length is applied to its
  // score instead, which saves a pass over the table per round.
  void Fill(const std::vector<int32_t>& topic, const std::vector<float>& score, float moveAbove) {
    const size_t n = topic.size();
    std::fill(changed_.begin(), changed_.end(), 0);
    bool all = false;
    for (size_t doc = 0; doc < n; ++doc) {
      const int32_t t = topic[doc] < 0 || score[doc] < moveAbove ? -1 : topic[doc];
      if (t == counted_[doc]) continue;
      if (counted_[doc] == kUnfilled) all = true;
      if (counted_[doc] >= 0) changed_[static_cast<size_t>(counted_[doc])] = 1;
      if (t >= 0) changed_[static_cast<size_t>(t)] = 1;
      counted_[doc] = t;
    }
    if (all) std::fill(changed_.begin(), changed_.end(), 1);
    moved_.clear();
    for (size_t t = 0; t < k_; ++t) {
      if (changed_[t]) moved_.push_back(static_cast<uint32_t>(t));
    }
    // Summing every topic again gives the unchanged ones their same sums,
    // and the whole run of k is cheaper than picking many out of it.
    everyTopic_ = moved_.size() * kWholeRunShare >= k_;
    if (moved_.empty()) return;
    if (vectors_.hasColumns()) {
      // Term by term over the inverted rows, on ranges of terms: each sum
      // adds its documents in ascending order, as a pass over the documents
      // would.
      ParallelRanges(team_, vectors_.dims(), threads_ > 1 ? kPartsPerThread * threads_ : 1,
                     kTermsPerPart, [this](size_t, size_t begin, size_t end) {
                       for (size_t term = begin; term < end; ++term) {
                         float* w = &weights_[term * stride_];
                         for (const uint32_t t : moved_) w[t] = 0.0f;
                         const auto last = vectors_.columnEnd(term);
                         for (auto p = vectors_.columnBegin(term); p != last; ++p) {
                           const int32_t t = counted_[p->doc];
                           if (t >= 0 && changed_[static_cast<size_t>(t)]) w[t] += p->weight;
                         }
                       }
                     });
    } else {
      // Without inverted rows: each thread takes a range of terms and reads
      // every row for them, so that a sum adds its documents in ascending
      // order all the same.
      ParallelRanges(
          team_, vectors_.dims(), threads_, kTermsPerPart,
          [this](size_t, size_t begin, size_t end) {
            for (size_t term = begin; term < end; ++term) {
              float* w = &weights_[term * stride_];
              for (const uint32_t t : moved_) w[t] = 0.0f;
            }
            for (size_t doc = 0; doc < counted_.size(); ++doc) {
              const int32_t t = counted_[doc];
              if (t < 0 || !changed_[static_cast<size_t>(t)]) continue;
              const TermWeight* e = vectors_.begin(doc);
              const TermWeight* last = vectors_.end(doc);
              while (e != last && e->term < begin) ++e;
              for (; e != last && e->term < end; ++e) {
                weights_[static_cast<size_t>(e->term) * stride_ + static_cast<size_t>(t)] +=
                    e->weight;
              }
            }
          });
    }
    // Each topic's length over its terms in order, the topics shared out
    // among threads.
    ParallelRanges(team_, moved_.size(), threads_, kTopicsPerPart,
                   [this](size_t, size_t begin, size_t end) {
                     double norm[kTopicsPerBlock];
                     for (size_t block = begin; block < end; block += kTopicsPerBlock) {
                       const size_t count = std::min(kTopicsPerBlock, end - block);
                       std::fill(norm, norm + count, 0.0);
                       for (size_t i = 0; i < weights_.size(); i += stride_) {
                         for (size_t m = 0; m < count; ++m) {
                           const float w = weights_[i + moved_[block + m]];
                           norm[m] += static_cast<double>(w) * w;
                         }
                       }
                       for (size_t m = 0; m < count; ++m) {
                         scale_[moved_[block + m]] =
                             norm[m] > 0 ? static_cast<float>(1 / std::sqrt(norm[m])) : 0.0f;
                       }
                     }
                   });
  }

  // Sums the dot products of documents [begin, end). Every sum adds the
  // same products in the same order (a row's terms ascend), so the sums do
  // not depend on how the documents are shared out. Writes those
  // documents' rows of sums only, so that documents can be scored on
  // several threads at once.
  void Score(size_t begin, size_t end) {
    if (moved_.empty()) return;
    if (begin == 0 && end * k_ == sums_.size() && vectors_.hasColumns()) {
      ScoreByTerms();
      return;
    }
    // A range, document by document over its own row: no search for the
    // range in every term's inverted row.
    for (size_t doc = begin; doc < end; ++doc) {
      float* s = &sums_[doc * k_];
      if (everyTopic_) {
        ScoreRow(doc, s);
      } else {
        for (const uint32_t t : moved_) s[t] = 0.0f;
        for (const TermWeight* e = vectors_.begin(doc); e != vectors_.end(doc); ++e) {
          const float* w = &weights_[static_cast<size_t>(e->term) * stride_];
          const float x = e->weight;
          for (const uint32_t t : moved_) s[t] += x * w[t];
        }
      }
    }
  }

  // The best topic from the sums of Score.
  int32_t Best(size_t doc, const std::vector<bool>& live, float* best, float* /*scratch*/) const {
    const float* s = &sums_[doc * k_];
    int32_t top = -1;
    *best = 0;
    for (size_t t = 0; t < k_; ++t) {
      const float cosine = s[t] * scale_[t];
      if (live[t] && cosine > *best) {
        *best = cosine;
        top = static_cast<int32_t>(t);
      }
    }
    return top;
  }

 private:
  // Score of every document, term by term over the inverted rows: a term's
  // k weights are read once for all its documents.
  void ScoreByTerms() {
    if (everyTopic_) {
      std::fill(sums_.begin(), sums_.end(), 0.0f);
    } else {
      for (size_t i = 0; i < sums_.size(); i += k_) {
        for (const uint32_t t : moved_) sums_[i + t] = 0.0f;
      }
    }
    const size_t terms = vectors_.dims();
    for (size_t term = 0; term < terms; ++term) {
      const float* w = &weights_[term * stride_];
      const auto last = vectors_.columnEnd(term);
      for (auto p = vectors_.columnBegin(term); p != last; ++p) {
        float* s = &sums_[static_cast<size_t>(p->doc) * k_];
        const float x = p->weight;
        if (everyTopic_) {
          for (size_t t = 0; t < k_; ++t) s[t] += x * w[t];
        } else {
          for (const uint32_t t : moved_) s[t] += x * w[t];
        }
      }
    }
  }

  // The k sums of document doc into s, over its row in order, in blocks of
  // topics summed in registers (the padding's topics sum zeros).
  void ScoreRow(size_t doc, float* s) const {
    for (size_t t0 = 0; t0 < k_; t0 += kBlock) {
#if defined(__GNUC__)
      typedef float Lanes __attribute__((vector_size(16)));
      Lanes low = {0, 0, 0, 0};
      Lanes high = {0, 0, 0, 0};
      for (const TermWeight* e = vectors_.begin(doc); e != vectors_.end(doc); ++e) {
        const float* w = &weights_[static_cast<size_t>(e->term) * stride_ + t0];
        Lanes w0;
        Lanes w1;
        std::memcpy(&w0, w, sizeof w0);
        std::memcpy(&w1, w + 4, sizeof w1);
        const float x = e->weight;
        low += x * w0;
        high += x * w1;
      }
      float sum[kBlock];
      std::memcpy(sum, &low, sizeof low);
      std::memcpy(sum + 4, &high, sizeof high);
#else
      float sum[kBlock] = {};
      for (const TermWeight* e = vectors_.begin(doc); e != vectors_.end(doc); ++e) {
        const float* w = &weights_[static_cast<size_t>(e->term) * stride_ + t0];
        const float x = e->weight;
        for (size_t u = 0; u < kBlock; ++u) sum[u] += x * w[u];
      }
#endif
      for (size_t u = 0; u < kBlock && t0 + u < k_; ++u) s[t0 + u] = sum[u];
    }
  }

  static constexpr int32_t kUnfilled = -2;      // counted_ before the first Fill
  static constexpr size_t kBlock = 8;           // topics a row is summed for at once
  static constexpr size_t kTopicsPerPart = 2;   // fewest topics a thread measures
  static constexpr size_t kTopicsPerBlock = 8;  // topics measured in one pass over the sums
  static constexpr size_t kWholeRunShare = 4;   // a quarter of the topics changed: sum them all

  const TermVectors& vectors_;
  WorkerTeam& team_;
  size_t threads_;  // threads that sum the centroids
  size_t k_;
  size_t stride_;                 // k_ rounded up to whole blocks: a term's run of sums
  std::vector<float> weights_;    // dims() x stride_: the sums, zeros after the k_th
  std::vector<float> scale_;      // k_: one over each sum's length
  std::vector<float> sums_;       // documentCount() x k_: each document's dot products
  std::vector<int32_t> counted_;  // per document the topic its row was summed into, -1 none
  std::vector<uint8_t> changed_;  // k_: whether the topic's documents changed at the last Fill
  std::vector<uint32_t> moved_;   // the changed topics, ascending
  bool everyTopic_ = true;        // every topic is summed again
};

// Floats in a cache line (64 bytes).
constexpr size_t kFloatsPerLine = 16;

// Rounds allowed after topics were dissolved.
constexpr int kRoundsAfterDissolving = 10;

}  // namespace

template <typename Space>
Assignment AssignDocuments(WorkerTeam& team, const Space& space,
                           const std::vector<std::vector<size_t>>& seeds, const AssignRule& rule) {
  const size_t threads = team.threads();
  const size_t n = space.documentCount();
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
  CentroidTable<Space> table(space, k, team);
  std::vector<bool> live(k, true);
  std::vector<size_t> sizes(k);
  const float placeAbove = static_cast<float>(rule.placeAbove);
  int limit = rule.rounds;
  // More parts than threads: the build's team hands each to the first free
  // thread, so that a thread the system holds back delays little. One
  // thread scores all documents at once (term by term, see CentroidTable).
  const size_t parts = threads > 1 ? kPartsPerThread * threads : 1;
  // Each part's k values on cache lines of their own: parts written at
  // once must not share a line.
  const size_t stride = (k + kFloatsPerLine - 1) / kFloatsPerLine * kFloatsPerLine;
  std::vector<float> scratch(parts * stride);
  std::vector<int32_t> nextTopic(n);
  std::vector<float> nextScore(n);
  for (int round = 0;; ++round) {
    table.Fill(a.topic, a.score, static_cast<float>(rule.moveAbove));
    ParallelRanges(team, n, parts, kDocumentsPerPart, [&](size_t part, size_t begin, size_t end) {
      float* s = &scratch[part * stride];
      table.Score(begin, end);
      for (size_t d = begin; d < end; ++d) {
        float best = 0;
        int32_t t = table.Best(d, live, &best, s);
        if (best < placeAbove) t = -1;
        nextTopic[d] = t;
        nextScore[d] = t < 0 ? 0.0f : best;
      }
    });
    size_t changed = 0;
    std::fill(sizes.begin(), sizes.end(), 0);
    for (size_t d = 0; d < n; ++d) {
      const int32_t t = nextTopic[d];
      if (t != a.topic[d]) ++changed;
      a.topic[d] = t;
      a.score[d] = nextScore[d];
      if (t >= 0) ++sizes[static_cast<size_t>(t)];
    }
    // Once the moves settle (or run out), the smallest topics below the
    // smallest size (those within a quarter of the smallest) give their
    // documents to the others and the moves go on, so that a small topic
    // can still grow when a smaller neighbour goes; empty topics go at once.
    const bool settled = changed <= rule.settledChanges || round >= limit;
    size_t smallest = SIZE_MAX;
    for (size_t t = 0; t < k; ++t) {
      if (live[t] && sizes[t] > 0 && sizes[t] < rule.minTopicSize)
        smallest = std::min(smallest, sizes[t]);
    }
    // When that would take every topic, only the smallest go.
    size_t liveCount = 0;
    size_t going = 0;
    size_t cut = smallest + smallest / 4;
    for (size_t t = 0; t < k; ++t) {
      if (!live[t] || sizes[t] == 0) continue;
      ++liveCount;
      if (sizes[t] < rule.minTopicSize && sizes[t] <= cut) ++going;
    }
    if (going == liveCount) cut = smallest;
    bool dissolved = false;
    for (size_t t = 0; t < k; ++t) {
      if (!live[t]) continue;
      if (sizes[t] == 0) {
        live[t] = false;
      } else if (settled && sizes[t] < rule.minTopicSize && sizes[t] <= cut) {
        live[t] = false;
        dissolved = true;
      }
    }
    if (dissolved) {
      for (size_t d = 0; d < n; ++d) {
        if (a.topic[d] >= 0 && !live[static_cast<size_t>(a.topic[d])]) a.topic[d] = -1;
      }
      limit = round + kRoundsAfterDissolving;
      continue;
    }
    if (settled) break;
  }
  // Other: documents far below their topic's typical fit.
  std::vector<double> cut(k, 0.0);  // per topic the cosine below which a document is Other
  if (rule.placeRelative > 0) {
    std::vector<double> sum(k, 0.0);
    std::fill(sizes.begin(), sizes.end(), 0);
    for (size_t d = 0; d < n; ++d) {
      if (a.topic[d] < 0) continue;
      sum[static_cast<size_t>(a.topic[d])] += a.score[d];
      ++sizes[static_cast<size_t>(a.topic[d])];
    }
    for (size_t t = 0; t < k; ++t) {
      if (sizes[t] > 0) cut[t] = rule.placeRelative * sum[t] / static_cast<double>(sizes[t]);
    }
    for (size_t d = 0; d < n; ++d) {
      if (a.topic[d] < 0) continue;
      if (a.score[d] < cut[static_cast<size_t>(a.topic[d])]) a.topic[d] = -1;
    }
    std::fill(sizes.begin(), sizes.end(), 0);
    for (size_t d = 0; d < n; ++d) {
      if (a.topic[d] >= 0) ++sizes[static_cast<size_t>(a.topic[d])];
    }
  }
  // The smallest size holds for the topics given back too: a topic that
  // Other left below it gives its documents to their closest other topic
  // (where they must pass that topic's cut), else to Other, until none is
  // below it. Receiving topics only grow, so this ends.
  for (;;) {
    std::vector<bool> going(k, false);
    bool any = false;
    for (size_t t = 0; t < k; ++t) {
      if (live[t] && sizes[t] > 0 && sizes[t] < rule.minTopicSize) {
        going[t] = true;
        live[t] = false;
        any = true;
      }
    }
    if (!any) break;
    ParallelRanges(team, n, parts, kDocumentsPerPart, [&](size_t part, size_t begin, size_t end) {
      float* s = &scratch[part * stride];
      table.Score(begin, end);
      for (size_t d = begin; d < end; ++d) {
        nextTopic[d] = a.topic[d];
        nextScore[d] = a.score[d];
        if (a.topic[d] < 0 || !going[static_cast<size_t>(a.topic[d])]) continue;
        float best = 0;
        int32_t t = table.Best(d, live, &best, s);
        if (t >= 0 && (best < placeAbove || best < cut[static_cast<size_t>(t)])) t = -1;
        nextTopic[d] = t;
        nextScore[d] = t < 0 ? 0.0f : best;
      }
    });
    std::fill(sizes.begin(), sizes.end(), 0);
    for (size_t d = 0; d < n; ++d) {
      a.topic[d] = nextTopic[d];
      a.score[d] = nextScore[d];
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

template Assignment AssignDocuments(WorkerTeam&, const LatentSpace&,
                                    const std::vector<std::vector<size_t>>&, const AssignRule&);
template Assignment AssignDocuments(WorkerTeam&, const TermVectors&,
                                    const std::vector<std::vector<size_t>>&, const AssignRule&);

}  // namespace kelvo_overview
