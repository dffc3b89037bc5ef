// The guard that every export runs its body in, so that the error policy of
// base/Status.h holds at the C boundary: no exception ever leaves an export.
// An allocation failure (std::bad_alloc, or a size no container can hold)
// is reported with the export's memory message; any other exception, which
// the library does not throw on purpose, with "KelvoCluster internal
// error!". Both go to the last-error text and the log, and the export
// returns its failure value. The engines restore their own state as they
// unwind, so the library stays usable afterwards.
#ifndef KELVO_INTERFACE_EXPORTGUARD_H_
#define KELVO_INTERFACE_EXPORTGUARD_H_

#include <new>
#include <stdexcept>

#include "interface/LogMessage.h"

namespace kelvo {

// Runs `body` (returning bool); on an exception calls `reportMemory()` for
// an allocation failure, else reports the internal error, and returns false.
template <typename Body, typename ReportMemory>
bool Guarded(Body&& body, ReportMemory&& reportMemory) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    reportMemory();
  } catch (const std::length_error&) {
    reportMemory();
  } catch (...) {
    ReportFailure("KelvoCluster internal error!");
  }
  return false;
}

}  // namespace kelvo

#endif  // KELVO_INTERFACE_EXPORTGUARD_H_
