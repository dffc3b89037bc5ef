#include "interface/GlobalState.h"

namespace kelvo {

namespace {
// Constructed at load, destroyed at unload, like any static object.
GlobalState g_state;
}  // namespace

GlobalState& Globals() { return g_state; }

bool LibraryReady() {
  return g_state.mainEngine.initialised() && g_state.scratchEngine.initialised();
}

}  // namespace kelvo
