// Status: the outcome of an internal operation that can fail for a reason a
// caller may want to know: ok(), or not ok() with a short English text in
// error() saying why (for tests and tools; the library's logged texts are
// its own and do not include it).
//
// The library's error policy, which every layer follows:
//   - Inside the library, memory is allocated the ordinary way; an allocation
//     failure is a std::bad_alloc that unwinds to the C interface. Every
//     owner is RAII or restores its own invariants when unwound, so nothing
//     leaks and nothing is left half-changed.
//   - An expected failure (a file that does not load, a block that cannot be
//     read back, a document refused) is a return value: a Status from the
//     loaders and the index, a false result with the engine's message from
//     the engine (CParserCore::Fail).
//   - Each export runs its body inside one guard (interface/ExportGuard.h):
//     no exception ever leaves an export; std::bad_alloc becomes the export's
//     memory message in the last-error text and the log, and the library
//     stays usable (CLUS_CleanData, CLUS_Exit, CLUS_Init again).
#ifndef KELVO_BASE_STATUS_H_
#define KELVO_BASE_STATUS_H_

#include <string>
#include <utility>

namespace kelvo {

class Status {
 public:
  // Success.
  Status() = default;
  // A failure with its reason (never empty).
  static Status Error(std::string reason) {
    Status status;
    status.ok_ = false;
    status.error_ = reason.empty() ? std::string("failed") : std::move(reason);
    return status;
  }

  bool ok() const { return ok_; }
  // Why it failed; empty on success.
  const std::string& error() const { return error_; }
  // So that `if (!trie.Load(path))` reads as before.
  explicit operator bool() const { return ok_; }

 private:
  bool ok_ = true;
  std::string error_;
};

}  // namespace kelvo

#endif  // KELVO_BASE_STATUS_H_
