#include "TopicBuilder.h"

#include <algorithm>
#include <cmath>

#include "AssignDocuments.h"
#include "LatentSpace.h"
#include "MergePhraseClusters.h"
#include "ModelFromTopics.h"
#include "NameTopics.h"
#include "PlusPlusSeeds.h"
#include "SplitTopics.h"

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

// Agglomerative merging of the bases' centroids, stopped at each of
// `counts` groups (0: at the automatic similarity), from one run of merges.
std::vector<std::vector<std::vector<size_t>>> SeedsByCentroids(
    const LatentSpace& space, const std::vector<const PhraseCluster*>& bases,
    const std::vector<size_t>& counts, const Tuning& tuning) {
  const bool automatic = std::find(counts.begin(), counts.end(), 0) != counts.end();
  std::vector<std::vector<size_t>> members;
  for (const PhraseCluster* b : bases) members.push_back(b->members);
  const std::vector<std::vector<std::vector<size_t>>> merged =
      MergePhraseClustersTo(space, members, counts, automatic ? tuning.autoSimilarity : 0);
  std::vector<std::vector<std::vector<size_t>>> seeds(counts.size());
  for (size_t i = 0; i < counts.size(); ++i) {
    for (const std::vector<size_t>& g : merged[i]) seeds[i].push_back(DocumentsOf(g, bases));
  }
  return seeds;
}

// The sum of the documents' cosines to their topics.
double Objective(const Assignment& a) {
  double sum = 0;
  for (const float x : a.score) sum += x;
  return sum;
}

}  // namespace

void BuildTopics(WorkerTeam& team, const std::vector<const std::string*>& texts,
                 TermVectors vectors, const std::vector<PhraseCluster>& clusters,
                 const Options& options, const Tuning& tuning, const OverviewLexicon& lexicon,
                 Result* result, TopicModelData* model) {
  const size_t n = vectors.documentCount();
  const size_t topics = options.topics > 0 ? static_cast<size_t>(options.topics) : 0;
  size_t minSize = options.minTopicSize > 0 ? static_cast<size_t>(options.minTopicSize) : 0;
  if (minSize == 0) {
    minSize = topics > 0                    ? 1
              : tuning.minTopicSizeAuto > 0 ? tuning.minTopicSizeAuto
                                            : std::max<size_t>(2, n / 200);
  }
  std::vector<const PhraseCluster*> bases;
  for (const PhraseCluster& c : clusters) {
    if (bases.size() >= tuning.baseClusters) break;
    if (c.members.size() >= tuning.baseMinMembers) bases.push_back(&c);
  }
  LatentSpace space;
  // A dimension needs several documents behind it: a small corpus gets
  // fewer, so that its documents still share directions.
  const size_t dims =
      std::min(tuning.latentDims, std::max<size_t>(2, n / tuning.documentsPerDimension));
  space.Build(team, tuning.latentTerms > 0 ? vectors.Truncated(team, tuning.latentTerms) : vectors,
              dims, tuning.powerSteps, tuning.seed);
  // One thread sums k-means' centroids and scores over the inverted rows;
  // several share out ranges of terms and rows instead, which needs no copy
  // of the rows.
  if (team.threads() == 1) vectors.BuildColumns(team);
  AssignRule rule;
  rule.placeRelative = topics > 0 ? 0 : tuning.placeRelativeAuto;
  rule.rounds = tuning.rounds;
  rule.settledChanges = static_cast<size_t>(tuning.settledShare * static_cast<double>(n));
  rule.placeAbove = topics > 0 ? tuning.placeAboveK : tuning.placeAboveAuto;
  rule.minTopicSize = minSize;
  rule.moveAbove = tuning.moveAbove;
  auto assign = [&](const std::vector<std::vector<size_t>>& seeds, const AssignRule& r) {
    return AssignDocuments(team, vectors, seeds, r);
  };
  // The topics named, and their model when asked.
  auto finish = [&](const Assignment& assignment) {
    NameTopics(texts, clusters, assignment, tuning.labelPhrases, team, result);
    if (model != nullptr) {
      *model = ModelFromTopics(lexicon, vectors, tuning.assignTerms, *result, rule.placeAbove,
                               rule.placeRelative);
    }
  };
  // The documents of each topic of an assignment.
  auto groupsOf = [n](const Assignment& a) {
    std::vector<std::vector<size_t>> groups(a.topicCount);
    for (size_t d = 0; d < n; ++d) {
      if (a.topic[d] >= 0) groups[static_cast<size_t>(a.topic[d])].push_back(d);
    }
    return groups;
  };
  std::vector<std::vector<size_t>> seeds;
  std::vector<size_t> finerCounts;  // groups the bases were merged to: K first, then the starts'
  std::vector<std::vector<std::vector<size_t>>> finerSeeds;  // their seeds
  // With K asked, the finer starts' merges too (see below).
  if (topics > 0) {
    for (const size_t over : tuning.starts) {
      if (over > 1) finerCounts.push_back(topics * over);
    }
  }
  finerCounts.insert(finerCounts.begin(), topics);
  finerSeeds = SeedsByCentroids(space, bases, finerCounts, tuning);
  seeds = std::move(finerSeeds[0]);
  if (topics == 0) {
    const double fewest = tuning.seedShare * static_cast<double>(minSize);
    seeds.erase(std::remove_if(seeds.begin(), seeds.end(),
                               [fewest](const std::vector<size_t>& s) {
                                 return static_cast<double>(s.size()) < fewest;
                               }),
                seeds.end());
  }
  if (topics == 0) {
    Assignment assignment = assign(seeds, rule);
    if (topics == 0 && tuning.splitBelow > 0) {
      // Topics that fall apart in two start again as two.
      const std::vector<std::vector<size_t>> split =
          SplitSeparatedTopics(space, assignment, minSize, tuning.splitBelow);
      if (split.size() > assignment.topicCount) assignment = assign(split, rule);
    }
    space = LatentSpace();
    finish(assignment);
    return;
  }
  // With the topics asked, several starts: the bases merged to K, and to K
  // times each factor of `starts` and grouped by k-means in the latent space
  // and merged down to K there; each start then refined on the tf-idf rows.
  // The one whose documents fit their topics best (the k-means objective)
  // is kept; the earlier wins ties.
  AssignRule fine = rule;
  fine.placeAbove = 0;
  fine.minTopicSize = 1;
  fine.rounds = tuning.latentRounds;
  // The phrase clusters' starts' best fit in the latent space too, which a
  // k-means++ start must pass there to be refined.
  Assignment latent = AssignDocuments(team, space, seeds, fine);
  double bestLatent = Objective(latent);
  Assignment assignment = assign(groupsOf(latent), rule);
  double best = Objective(assignment);
  for (size_t start = 1; start < finerSeeds.size(); ++start) {
    const Assignment first = AssignDocuments(team, space, finerSeeds[start], fine);
    std::vector<std::vector<size_t>>().swap(finerSeeds[start]);
    const std::vector<std::vector<size_t>> groups = groupsOf(first);
    MergeStop stop;
    stop.groups = topics;
    std::vector<std::vector<size_t>> coarse;
    for (const std::vector<size_t>& g : MergePhraseClusters(space, groups, stop)) {
      std::vector<size_t> docs;
      for (const size_t t : g) docs.insert(docs.end(), groups[t].begin(), groups[t].end());
      std::sort(docs.begin(), docs.end());
      coarse.push_back(std::move(docs));
    }
    latent = AssignDocuments(team, space, coarse, fine);
    bestLatent = std::max(bestLatent, Objective(latent));
    Assignment candidate = assign(groupsOf(latent), rule);
    const double fit = Objective(candidate);
    if (fit > best) {
      best = fit;
      assignment = std::move(candidate);
    }
  }
  // Starts of k-means++ in the latent space, each from its own seed (only
  // beside the phrase clusters': a topic needs their phrases for a name).
  // They are run in the latent space, and the one that fits best there, if
  // it fits better than the phrase clusters' starts did there, is refined on
  // the tf-idf rows to compete with them.
  Assignment drawnBest;
  double drawnFit = -1;
  for (size_t start = 0; start < tuning.plusPlusStarts && !bases.empty(); ++start) {
    Assignment candidate =
        AssignDocuments(team, space, PlusPlusSeeds(space, topics, tuning.seed + 1 + start), fine);
    const double fit = Objective(candidate);
    if (fit > drawnFit) {
      drawnFit = fit;
      drawnBest = std::move(candidate);
    }
  }
  if (drawnFit > bestLatent) {
    Assignment candidate = assign(groupsOf(drawnBest), rule);
    const double fit = Objective(candidate);
    if (fit > best) {
      best = fit;
      assignment = std::move(candidate);
    }
  }
  finish(assignment);
}

}  // namespace kelvo_overview
