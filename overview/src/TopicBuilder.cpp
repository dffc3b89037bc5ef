#include "TopicBuilder.h"

#include <algorithm>
#include <numeric>

#include "AssignDocuments.h"
#include "MergePhraseClusters.h"
#include "NameTopics.h"
#include "SparseCentroid.h"

namespace kelvo_overview {

namespace {

// The documents of a group of bases, ascending, each once.
std::vector<size_t> DocumentsOf(const std::vector<size_t>& group,
                                const std::vector<const PhraseCluster*>& bases) {
  std::vector<size_t> docs;
  for (const size_t b : group) {
    docs.insert(docs.end(), bases[b]->members.begin(), bases[b]->members.end());
  }
  std::sort(docs.begin(), docs.end());
  docs.erase(std::unique(docs.begin(), docs.end()), docs.end());
  return docs;
}

// Agglomerative merging of the bases' centroids.
std::vector<std::vector<size_t>> SeedsByCentroids(const std::vector<const PhraseCluster*>& bases,
                                                  const std::vector<SparseCentroid>& centroids,
                                                  size_t topics, const Tuning& tuning,
                                                  CentroidMaker* maker) {
  MergeStop stop;
  if (topics > 0) {
    stop.groups = topics;
  } else {
    stop.similarity = tuning.autoSimilarity;
  }
  std::vector<std::vector<size_t>> groups =
      MergePhraseClusters(centroids, maker->termCount(), stop, tuning.centroidTerms, maker);
  std::vector<std::vector<size_t>> seeds;
  for (const std::vector<size_t>& g : groups) seeds.push_back(DocumentsOf(g, bases));
  return seeds;
}

// Label first: bases in weight order that are not like an earlier pick.
std::vector<std::vector<size_t>> SeedsByLabels(const std::vector<const PhraseCluster*>& bases,
                                               const std::vector<SparseCentroid>& centroids,
                                               size_t topics, const Tuning& tuning) {
  std::vector<size_t> picked;
  for (size_t b = 0; b < bases.size() && (topics == 0 || picked.size() < topics); ++b) {
    bool distinct = true;
    for (const size_t p : picked) {
      if (Dot(centroids[b].unit, centroids[p].unit) >= tuning.distinctBelow) {
        distinct = false;
        break;
      }
    }
    if (distinct) picked.push_back(b);
  }
  std::vector<std::vector<size_t>> seeds;
  for (const size_t p : picked) seeds.push_back(DocumentsOf({p}, bases));
  return seeds;
}

// Overlap merging: bases joined when their member sets overlap strongly,
// groups taken by size.
std::vector<std::vector<size_t>> SeedsByOverlap(const std::vector<const PhraseCluster*>& bases,
                                                size_t documentCount, size_t topics,
                                                size_t minSize, const Tuning& tuning) {
  const size_t m = bases.size();
  std::vector<size_t> parent(m);
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&parent](size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  std::vector<uint8_t> mark(documentCount, 0);
  for (size_t i = 0; i < m; ++i) {
    for (const size_t d : bases[i]->members) mark[d] = 1;
    for (size_t j = i + 1; j < m; ++j) {
      size_t common = 0;
      for (const size_t d : bases[j]->members) common += mark[d];
      const size_t smaller = std::min(bases[i]->members.size(), bases[j]->members.size());
      if (smaller > 0 && common >= tuning.overlapAbove * smaller) {
        parent[std::max(find(i), find(j))] = std::min(find(i), find(j));
      }
    }
    for (const size_t d : bases[i]->members) mark[d] = 0;
  }
  std::vector<std::vector<size_t>> groups(m);
  for (size_t i = 0; i < m; ++i) groups[find(i)].push_back(i);
  std::vector<std::vector<size_t>> seeds;
  for (const std::vector<size_t>& g : groups) {
    if (!g.empty()) seeds.push_back(DocumentsOf(g, bases));
  }
  std::stable_sort(seeds.begin(), seeds.end(),
                   [](const std::vector<size_t>& x, const std::vector<size_t>& y) {
                     return x.size() > y.size();
                   });
  if (topics > 0 && seeds.size() > topics) seeds.resize(topics);
  if (topics == 0) {
    while (!seeds.empty() && seeds.back().size() < minSize) seeds.pop_back();
  }
  return seeds;
}

}  // namespace

void BuildTopics(const TermVectors& vectors, const std::vector<PhraseCluster>& clusters,
                 const Options& options, const Tuning& tuning, Result* result) {
  const size_t n = vectors.documentCount();
  const size_t topics = options.topics > 0 ? static_cast<size_t>(options.topics) : 0;
  size_t minSize = options.minTopicSize > 0 ? static_cast<size_t>(options.minTopicSize) : 0;
  if (minSize == 0) {
    minSize = topics > 0 ? 1
              : tuning.minTopicSizeAuto > 0 ? tuning.minTopicSizeAuto
                                            : std::max<size_t>(2, n / 200);
  }
  std::vector<const PhraseCluster*> bases;
  for (const PhraseCluster& c : clusters) {
    if (bases.size() >= tuning.baseClusters) break;
    if (c.members.size() >= tuning.baseMinMembers) bases.push_back(&c);
  }
  CentroidMaker maker(vectors);
  std::vector<SparseCentroid> centroids;
  centroids.reserve(bases.size());
  for (const PhraseCluster* b : bases) {
    centroids.push_back(maker.OfDocuments(b->members.data(), b->members.size(), tuning.centroidTerms));
  }
  std::vector<std::vector<size_t>> seeds;
  switch (tuning.method) {
    case SeedMethod::kMergeCentroids:
      seeds = SeedsByCentroids(bases, centroids, topics, tuning, &maker);
      break;
    case SeedMethod::kLabelFirst:
      seeds = SeedsByLabels(bases, centroids, topics, tuning);
      break;
    case SeedMethod::kMergeOverlap:
      seeds = SeedsByOverlap(bases, n, topics, minSize, tuning);
      break;
  }
  if (topics == 0) {
    const double fewest = tuning.seedShare * static_cast<double>(minSize);
    seeds.erase(std::remove_if(seeds.begin(), seeds.end(),
                               [fewest](const std::vector<size_t>& s) {
                                 return static_cast<double>(s.size()) < fewest;
                               }),
                seeds.end());
  }
  AssignRule rule;
  rule.placeRelative = topics > 0 ? 0 : tuning.placeRelativeAuto;
  rule.rounds = tuning.rounds;
  rule.placeAbove = topics > 0 ? tuning.placeAboveK : tuning.placeAboveAuto;
  rule.minTopicSize = minSize;
  rule.moveAbove = tuning.moveAbove;
  const Assignment assignment = AssignDocuments(vectors, seeds, rule);
  NameTopics(clusters, assignment, tuning.labelPhrases, result);
}

}  // namespace kelvo_overview
