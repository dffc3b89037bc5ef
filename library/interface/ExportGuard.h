// The guard that every export runs its body in, so that the error policy of
// base/Status.h holds at the C boundary: no exception ever leaves an export.
// An allocation failure (std::bad_alloc, or a size no container can hold)
// is reported with the export's memory message; any other exception, which
// the library does not throw on purpose, with "KelvoCluster internal
// error!". Both go to the last-error text and the log, and the export
// returns its failure value. The engines restore their own state as they
// unwind, so the library stays usable afterwards.
//
// The exports are called one at a time. An export entered while another
// runs on another thread does nothing and fails with "KelvoCluster is in
// use by another thread!", rather than work on state the other call is
// changing. The same lock keeps a fork out of a running export
// (ExportGuard.cpp), and a child forked from a process whose library was
// in use is refused at the exports that act on the inherited state
// ("KelvoCluster is not initialised!", as for a library never initialised)
// until it runs CLUS_Init itself: its engines, block files and nonces are
// the parent's. CLUS_Exit and CLUS_Init forget that state there, without
// touching the parent's files.
#ifndef KELVO_INTERFACE_EXPORTGUARD_H_
#define KELVO_INTERFACE_EXPORTGUARD_H_

#include <new>
#include <stdexcept>

#include "interface/LogMessage.h"

namespace kelvo {

// Runs `body` (returning bool); on an exception calls `reportMemory()` for
// an allocation failure, else reports the internal error, and returns false.
template <typename Body, typename ReportMemory>
bool Catching(Body&& body, ReportMemory&& reportMemory) noexcept {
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

// Holds the one export lock for an export's call, when it is free.
class ExportCall {
 public:
  ExportCall();
  ~ExportCall();
  ExportCall(const ExportCall&) = delete;
  ExportCall& operator=(const ExportCall&) = delete;
  // False when another export was running: this one must not go on.
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

// An export's body under the export lock and Catching; false, reported,
// when another export runs.
template <typename Body, typename ReportMemory>
bool Guarded(Body&& body, ReportMemory&& reportMemory) noexcept {
  const ExportCall call;
  if (!call.entered()) {
    ReportFailure("KelvoCluster is in use by another thread!");
    return false;
  }
  return Catching(body, reportMemory);
}

// True in a child forked from a process whose library held state, until
// the child's CLUS_Init (EndInheritedState).
bool InheritedState();
void EndInheritedState();
// Refuses an export in such a child: true, reported, when it must stop.
bool RefuseInheritedState();

}  // namespace kelvo

#endif  // KELVO_INTERFACE_EXPORTGUARD_H_
