// The overview of a run: the run's documents and phrase clusters handed to
// KelvoOverview, and its topics written into the json, text and html
// formats.
#ifndef KELVOCLUSTER_TOOL_RUNOVERVIEW_H_
#define KELVOCLUSTER_TOOL_RUNOVERVIEW_H_

#include <string>
#include <vector>

#include "KelvoOverview.h"
#include "RunResult.h"

namespace kelvocluster {

// The topics of `run`, whose documents' GB texts are `texts` (in the order
// of run.documents; taken over, so that they are held once), grouped with
// the lexicon of `lexiconDir`. False, with
// the reason in `*error`, when the lexicon does not load or the overview
// cannot be made.
bool BuildRunOverview(const std::string& lexiconDir, const RunResult& run,
                      std::vector<std::string> texts, int topics, int minTopicSize,
                      kelvo_overview::Result* overview, std::string* error);

// The same with an overview already open (`builder`, which a caller running
// many overviews opens once).
bool BuildRunOverview(const kelvo_overview::Overview& builder, const RunResult& run,
                      std::vector<std::string> texts, int topics, int minTopicSize,
                      kelvo_overview::Result* overview, std::string* error);

// Adds the "overview" object of `overview` (documents by signature) at the
// end of the json format's text `*json`. False, with the reason in `*error`,
// when either text does not parse.
bool AddOverviewToJson(const RunResult& run, const kelvo_overview::Result& overview,
                       std::string* json, std::string* error);

// The text format's section for the overview: a header with the counts,
// then one row per topic with its rank, size, score and label, followed by
// its first `firstDocs` documents, and the size of Other.
std::string FormatOverviewText(const RunResult& run, const kelvo_overview::Result& overview,
                               size_t firstDocs);

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_RUNOVERVIEW_H_
