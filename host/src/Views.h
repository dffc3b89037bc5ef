// The views of a typed result, each in a file of its own; Render
// (Render.cpp) chooses one and draws the HTML report from the JSON view.
#ifndef KELVOHOST_VIEWS_H_
#define KELVOHOST_VIEWS_H_

#include <string>

#include "KelvoHost.hpp"

namespace kelvo_host {

// docs/JSON.md's document: the listed clusters with their labels, members
// and the start of each member's text, the unclustered documents, and with
// `topics` the "overview" object, whose topics name only listed clusters.
std::string JsonView(const Result& result, const Topics* topics);

// The "overview" object alone (the topics of `topics`), as JsonView has it.
std::string TopicsJsonView(const Result& result, const Topics& topics);

// A table for people: with `topics` the topics first, each with its first
// documents and the start of their texts, then (view.phraseClusters) the
// phrase clusters; without, the phrase clusters.
std::string TextView(const Result& result, const Topics* topics, const ViewOptions& view);

// One row per document in input order: id, topic (-1 for Other; empty
// without topics) and score, after a header row.
std::string CsvView(const Result& result, const Topics* topics);

// The library's result file layout, with the documents' ids: the listed
// clusters and their listed members, UTF-8.
std::string XmlView(const Result& result);

// Where Host::Assign placed each document: {"topicCount", "topics": [{"id",
// "label", "size"}], "documents": [{"id", "preview", "topic" (-1: Other),
// "score"}]}, the documents in input order.
std::string AssignmentJsonView(const Result& result, const Topics& topics);

// A score of 0..1 rounded to four decimals, as the views show it.
double RoundedScore(double score);

}  // namespace kelvo_host

#endif  // KELVOHOST_VIEWS_H_
