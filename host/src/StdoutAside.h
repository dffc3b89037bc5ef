// Keeps what the library prints on standard output (its index block events)
// out of the client's output: while a host session lasts, descriptor 1 goes
// to a log file of the working directory; it is given back afterwards.
#ifndef KELVOHOST_STDOUTASIDE_H_
#define KELVOHOST_STDOUTASIDE_H_

#include <string>

namespace kelvo_host {

class StdoutAside {
 public:
  StdoutAside() = default;
  // Gives descriptor 1 back.
  ~StdoutAside() { Restore(); }
  StdoutAside(const StdoutAside&) = delete;
  StdoutAside& operator=(const StdoutAside&) = delete;

  // Points descriptor 1 at `logPath` (created), keeping the real one
  // aside. False when either cannot be done; descriptor 1 is then as it was.
  bool Divert(const std::string& logPath);

  // Points descriptor 1 at what it was before Divert. Safe to call twice.
  void Restore();

 private:
  int saved_ = -1;  // the real descriptor 1 while diverted
};

}  // namespace kelvo_host

#endif  // KELVOHOST_STDOUTASIDE_H_
