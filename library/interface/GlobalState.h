// The library's one set of global state: the main engine, which accumulates
// the caller's documents and keeps the clusters; the scratch engine, working
// space for condensing and labelling; the worker threads with their own
// scratch engines and the intake that feeds condensed texts to the main
// engine in order; the two listing limits; the text of the last failure;
// the lock on the working directory.
#ifndef KELVO_INTERFACE_GLOBALSTATE_H_
#define KELVO_INTERFACE_GLOBALSTATE_H_

#include <cstdint>

#include "engine/CParserCore.h"
#include "engine/EngineLimits.h"
#include "interface/CondenseTextPipeline.h"
#include "interface/ScratchWorkers.h"
#include "interface/WorkdirLock.h"

namespace kelvo {

struct GlobalState {
  CParserCore mainEngine;     // every added document; its clusters are the result
  CParserCore scratchEngine;  // reset before each use; the calling thread's
  ScratchWorkers workers;     // none until CLUS_Init, LibraryThreads() - 1 after
  // Declared after the engines and workers it uses, so it goes first.
  CondenseTextPipeline intake{workers, scratchEngine, mainEngine};
  int32_t nMaxClus = kDefaultListLimit;  // most clusters a result lists
  int32_t nMaxDoc = kDefaultListLimit;   // most documents a result lists per cluster
  char szLastErrMsg[kMessageSize] = {};  // most recent interface failure
  WorkdirLock workdirLock;               // held from a successful CLUS_Init to CLUS_Exit
};

// The process's state, constructed when the library is loaded.
GlobalState& Globals();

// True once both engines hold a lexicon (a successful CLUS_Init).
bool LibraryReady();

}  // namespace kelvo

#endif  // KELVO_INTERFACE_GLOBALSTATE_H_
