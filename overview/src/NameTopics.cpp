#include "NameTopics.h"

#include <algorithm>
#include <cmath>

namespace kelvo_overview {

namespace {

// A phrase cluster's claim on a topic.
struct Claim {
  size_t cluster;  // index into the clusters
  size_t members;  // its members in the topic
  double fit;      // the sum of their scores
};

// Rounds a score to four decimals, so that the order of equal-looking
// scores and the written figures agree on every platform.
double Round4(double x) { return std::floor(x * 10000 + 0.5) / 10000; }

}  // namespace

void NameTopics(const std::vector<PhraseCluster>& clusters, const Assignment& assignment,
                size_t labelPhrases, Result* result) {
  const size_t k = assignment.topicCount;
  const size_t n = assignment.topic.size();
  std::vector<Topic> topics(k);
  std::vector<std::vector<Claim>> claims(k);
  std::vector<size_t> count(k, 0);
  std::vector<double> fit(k, 0.0);
  std::vector<size_t> touched;
  std::vector<size_t> unclaimed(k, SIZE_MAX);  // per unclaimed topic the cluster naming it
  for (size_t c = 0; c < clusters.size(); ++c) {
    touched.clear();
    for (const size_t d : clusters[c].members) {
      const int32_t t = assignment.topic[d];
      if (t < 0) continue;
      if (count[static_cast<size_t>(t)]++ == 0) touched.push_back(static_cast<size_t>(t));
      fit[static_cast<size_t>(t)] += assignment.score[d];
    }
    size_t best = k;
    for (const size_t t : touched) {
      if (best == k || count[t] > count[best] || (count[t] == count[best] && t < best)) best = t;
    }
    if (best != k && 2 * count[best] >= clusters[c].members.size()) {
      claims[best].push_back({c, count[best], fit[best]});
    }
    for (const size_t t : touched) {
      count[t] = 0;
      fit[t] = 0;
    }
  }
  // A topic no cluster claims is named by the clusters with most members
  // in it, though most of theirs lie elsewhere.
  std::vector<size_t> weakest(k, 0);
  for (size_t c = 0; c < clusters.size(); ++c) {
    for (const size_t d : clusters[c].members) {
      const int32_t t = assignment.topic[d];
      if (t >= 0 && claims[static_cast<size_t>(t)].empty()) ++count[static_cast<size_t>(t)];
    }
    for (size_t t = 0; t < k; ++t) {
      if (count[t] > weakest[t]) {
        weakest[t] = count[t];
        unclaimed[t] = c;
      }
      count[t] = 0;
    }
  }
  for (size_t t = 0; t < k; ++t) {
    std::vector<Claim>& list = claims[t];
    std::sort(list.begin(), list.end(), [](const Claim& x, const Claim& y) {
      if (x.members != y.members) return x.members > y.members;
      if (x.fit != y.fit) return x.fit > y.fit;
      return x.cluster < y.cluster;
    });
    Topic& topic = topics[t];
    if (list.empty() && unclaimed[t] < clusters.size() && !clusters[unclaimed[t]].label.empty()) {
      topic.label.push_back(clusters[unclaimed[t]].label[0]);
    }
    for (const Claim& claim : list) {
      const PhraseCluster& cluster = clusters[claim.cluster];
      topic.clusters.push_back(cluster.id);
      if (topic.label.size() < labelPhrases && !cluster.label.empty() &&
          std::find(topic.label.begin(), topic.label.end(), cluster.label[0]) ==
              topic.label.end()) {
        topic.label.push_back(cluster.label[0]);
      }
    }
  }
  result->other.clear();
  for (size_t d = 0; d < n; ++d) {
    const int32_t t = assignment.topic[d];
    if (t < 0) {
      result->other.push_back(d);
    } else {
      topics[static_cast<size_t>(t)].documents.push_back({d, Round4(assignment.score[d])});
    }
  }
  for (Topic& topic : topics) {
    double sum = 0;
    for (const TopicDocument& doc : topic.documents) sum += doc.score;
    topic.score = topic.documents.empty() ? 0 : Round4(sum / topic.documents.size());
    std::sort(topic.documents.begin(), topic.documents.end(),
              [](const TopicDocument& x, const TopicDocument& y) {
                return x.score != y.score ? x.score > y.score : x.document < y.document;
              });
  }
  // Largest first; equal sizes by their best document's index.
  std::vector<size_t> order(k);
  for (size_t t = 0; t < k; ++t) order[t] = t;
  std::sort(order.begin(), order.end(), [&topics](size_t x, size_t y) {
    if (topics[x].documents.size() != topics[y].documents.size()) {
      return topics[x].documents.size() > topics[y].documents.size();
    }
    return x < y;
  });
  result->topics.clear();
  for (const size_t t : order) result->topics.push_back(std::move(topics[t]));
}

}  // namespace kelvo_overview
