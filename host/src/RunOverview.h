// The overview of a run that the server made: the run's documents and
// phrase clusters handed to KelvoOverview.
#ifndef KELVOHOST_RUNOVERVIEW_H_
#define KELVOHOST_RUNOVERVIEW_H_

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

}  // namespace kelvocluster

#endif  // KELVOHOST_RUNOVERVIEW_H_
