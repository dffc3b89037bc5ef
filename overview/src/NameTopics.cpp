#include "NameTopics.h"

#include <algorithm>
#include <cmath>

#include "PhraseDocuments.h"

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

// Phrases of a topic's clusters weighed for its label, the first ones in
// the clusters' order.
constexpr size_t kLabelCandidates = 24;

}  // namespace

void NameTopics(const std::vector<const std::string*>& texts,
                const std::vector<PhraseCluster>& clusters, const Assignment& assignment,
                size_t labelPhrases, WorkerTeam& team, Result* result) {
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
    std::sort(claims[t].begin(), claims[t].end(), [](const Claim& x, const Claim& y) {
      if (x.members != y.members) return x.members > y.members;
      if (x.fit != y.fit) return x.fit > y.fit;
      return x.cluster < y.cluster;
    });
    for (const Claim& claim : claims[t]) topics[t].clusters.push_back(clusters[claim.cluster].id);
  }
  // The label's candidates: the first phrases of each topic's clusters in
  // that order, each counted in the texts of the topic and of all documents.
  // Each taken in its whole form; boilerplate and single characters left
  // out, and a phrase met twice in a topic counted once.
  std::vector<std::string> asked;
  std::vector<std::string> firstPhrase(k);  // per topic the first cluster's phrase
  for (size_t t = 0; t < k; ++t) {
    size_t taken = 0;
    for (const Claim& claim : claims[t]) {
      if (taken >= kLabelCandidates) break;
      const PhraseCluster& cluster = clusters[claim.cluster];
      if (cluster.label.empty() || cluster.label[0].empty()) continue;
      if (firstPhrase[t].empty()) firstPhrase[t] = cluster.label[0];
      asked.push_back(cluster.label[0]);
      ++taken;
    }
  }
  std::vector<std::string> unique = asked;
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  const std::vector<WholePhrase> whole = WholePhrases(texts, unique, team);
  auto wholeOf = [&](const std::string& phrase) -> const WholePhrase& {
    return whole[static_cast<size_t>(std::lower_bound(unique.begin(), unique.end(), phrase) -
                                     unique.begin())];
  };
  auto single = [](const std::string& phrase) {
    return phrase.size() <= 1 ||
           (phrase.size() == 2 && static_cast<unsigned char>(phrase[0]) >= 0x81);
  };
  std::vector<PhraseQuery> queries;
  std::vector<size_t> firstQuery(k + 1, 0);
  size_t at = 0;
  for (size_t t = 0; t < k; ++t) {
    firstQuery[t] = queries.size();
    size_t taken = 0;
    for (const Claim& claim : claims[t]) {
      if (taken >= kLabelCandidates) break;
      const PhraseCluster& cluster = clusters[claim.cluster];
      if (cluster.label.empty() || cluster.label[0].empty()) continue;
      ++taken;
      const WholePhrase& w = wholeOf(asked[at++]);
      if (w.boilerplate || w.piece || single(w.phrase)) continue;
      bool met = false;
      for (size_t i = firstQuery[t]; i < queries.size() && !met; ++i) {
        met = queries[i].phrase == w.phrase;
      }
      if (!met) queries.push_back({w.phrase, static_cast<int32_t>(t)});
    }
  }
  firstQuery[k] = queries.size();
  const std::vector<PhraseCount> counts =
      CountPhraseDocuments(texts, assignment.topic, queries, team);
  for (size_t t = 0; t < k; ++t) {
    Topic& topic = topics[t];
    if (claims[t].empty() && unclaimed[t] < clusters.size() &&
        !clusters[unclaimed[t]].label.empty()) {
      topic.label.push_back(clusters[unclaimed[t]].label[0]);
    }
    // Phrases whose documents lie mostly in the topic, those that cover
    // most of it with fewest elsewhere first (in * in / all); a phrase
    // within a phrase already chosen, or holding one, adds nothing.
    struct Candidate {
      size_t query;
      double weight;
    };
    std::vector<Candidate> candidates;
    for (size_t i = firstQuery[t]; i < firstQuery[t + 1]; ++i) {
      const PhraseCount& c = counts[i];
      if (2 * c.inTopic <= c.all) continue;
      const double in = static_cast<double>(c.inTopic);
      candidates.push_back({i, in * in / static_cast<double>(c.all)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.weight > y.weight; });
    // Of two nested phrases one is chosen: the shorter, unless the longer
    // holds three quarters of its documents in the topic (the shorter is then
    // mostly a piece of the longer, which reads better).
    std::vector<size_t> chosen;  // queries
    for (const Candidate& c : candidates) {
      const std::string& phrase = queries[c.query].phrase;
      bool inside = false;       // within a chosen phrase
      bool takes = true;         // holds chosen phrases and may take their place
      std::vector<size_t> held;  // positions in chosen of the phrases it holds
      for (size_t i = 0; i < chosen.size(); ++i) {
        const size_t q = chosen[i];
        if (queries[q].phrase.find(phrase) != std::string::npos) {
          inside = true;
        } else if (phrase.find(queries[q].phrase) != std::string::npos) {
          held.push_back(i);
          takes = takes && 4 * counts[c.query].inTopic >= 3 * counts[q].inTopic;
        }
      }
      if (inside) continue;
      if (held.empty()) {
        if (chosen.size() < labelPhrases) chosen.push_back(c.query);
      } else if (takes) {
        chosen[held[0]] = c.query;
        for (size_t i = held.size(); i-- > 1;) {
          chosen.erase(chosen.begin() + static_cast<std::ptrdiff_t>(held[i]));
        }
      }
    }
    for (const size_t q : chosen) topic.label.push_back(queries[q].phrase);
    // Without such a phrase, the one most inside the topic names it (the
    // first in the clusters' order of equals).
    size_t fallback = SIZE_MAX;
    double most = -1;
    for (size_t i = firstQuery[t]; i < firstQuery[t + 1] && topic.label.empty(); ++i) {
      const double in = static_cast<double>(counts[i].inTopic);
      const double weight = counts[i].all > 0 ? in * in / static_cast<double>(counts[i].all) : 0;
      if (weight > most) {
        most = weight;
        fallback = i;
      }
    }
    if (fallback != SIZE_MAX) topic.label.push_back(queries[fallback].phrase);
    if (topic.label.empty() && !firstPhrase[t].empty()) topic.label.push_back(firstPhrase[t]);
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
