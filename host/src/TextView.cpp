/*
 * Builds the plain-text table in one string: TextView picks topics, clusters or both, and the two
 * table builders share Joined and DocumentLine for their rows. Numbers go through snprintf into
 * small fixed buffers to get their column widths, while labels, ids and previews, whose length has
 * no bound here, are appended as strings. Clusters and topics refer to documents by index into
 * result.documents, so those indexes must be in range.
 */
#include <stdio.h>

#include "Views.h"

namespace kelvo_host {

namespace {

// "1 document", "2 documents".
std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    out += words[i];
  }
  return out;
}

// One document line under a cluster or topic: its id and the start of its text.
std::string DocumentLine(const std::string& indent, const Document& d) {
  std::string line = indent + d.id;
  if (!d.preview.empty()) line += "  " + d.preview;
  return line + '\n';
}

std::string ClustersText(const Result& result, size_t firstDocs) {
  std::string out = Count(result.clusters.size(), "cluster", "clusters");
  if (result.listedClusters < result.clusters.size()) {
    out += ", the " + std::to_string(result.listedClusters) + " heaviest listed";
  }
  out += "; " + Count(result.documents.size(), "document", "documents") + ", " +
         std::to_string(result.unclustered.size()) + " in no listed cluster\n";
  if (result.listedClusters == 0) return out;
  out += "\n   id   size  label\n";
  // As wide as the row head below, 5 + 2 + 5 + 2, so that document lines start under the label
  // column.
  const std::string indent(14, ' ');
  char line[128];
  for (size_t c = 0; c < result.listedClusters; ++c) {
    const Cluster& cluster = result.clusters[c];
    snprintf(line, sizeof line, "%5ld  %5zu  ", cluster.id, cluster.members.size());
    out += line + Joined(cluster.label) + '\n';
    // Both the cluster's listed count and firstDocs limit the lines, but the remainder counts all
    // members: 50 members with 20 listed and firstDocs 3 give three lines and "... and 47 more".
    const size_t shown = cluster.listed < firstDocs ? cluster.listed : firstDocs;
    for (size_t i = 0; i < shown; ++i) {
      out += DocumentLine(indent, result.documents[cluster.members[i]]);
    }
    if (cluster.members.size() > shown) {
      out += indent + "... and " + std::to_string(cluster.members.size() - shown) + " more\n";
    }
  }
  return out;
}

std::string TopicsText(const Result& result, const Topics& topics, size_t firstDocs) {
  size_t placed = 0;
  for (const Topic& t : topics.topics) placed += t.documents.size();
  std::string out = "Overview: " + Count(topics.topics.size(), "topic", "topics") + ", " +
                    std::to_string(placed) + " documents placed, " +
                    std::to_string(topics.other.size()) + " in Other\n\n" +
                    "topic   size  score  label\n";
  // 5 + 2 + 5 + 2 + 5 + 2 columns; the score and its gap add 7 to the indent of ClustersText.
  const std::string indent(21, ' ');
  char head[64];
  for (size_t t = 0; t < topics.topics.size(); ++t) {
    const Topic& topic = topics.topics[t];
    // A topic's number is its position in topics.topics, counted from 0.
    snprintf(head, sizeof head, "%5zu  %5zu  %5.2f  ", t, topic.documents.size(),
             RoundedScore(topic.score));
    out += head + Joined(topic.label) + '\n';
    const size_t shown = topic.documents.size() < firstDocs ? topic.documents.size() : firstDocs;
    for (size_t i = 0; i < shown; ++i) {
      out += DocumentLine(indent, result.documents[topic.documents[i].document]);
    }
    if (topic.documents.size() > shown) {
      out += indent + "... and " + std::to_string(topic.documents.size() - shown) + " more\n";
    }
  }
  if (!topics.other.empty()) {
    // The trailing blanks stand in for the empty score column and its gaps, so the text lines up
    // with the labels.
    snprintf(head, sizeof head, "other  %5zu         ", topics.other.size());
    out += std::string(head) + "(in no topic)\n";
  }
  return out;
}

}  // namespace

std::string TextView(const Result& result, const Topics* topics, const ViewOptions& view) {
  if (topics == nullptr) return ClustersText(result, view.firstDocs);
  std::string out = TopicsText(result, *topics, view.firstDocs);
  // phraseClusters matters only here: without topics the clusters have already been returned
  // above.
  if (view.phraseClusters) out += "\n" + ClustersText(result, view.firstDocs);
  return out;
}

}  // namespace kelvo_host
