// What a stop signal (SIGINT, SIGTERM, SIGHUP) does to a run of the tool:
// the handler clears the progress line, says "kelvocluster: interrupted",
// removes the private working directory (or names it when it is kept) and
// the unfinished output file, and ends the process with status 130.
//
// The handler reads plain bytes set here before it is armed; everything it
// calls is async-signal-safe. One process has one set of these, so only
// the command-line program uses this class.
#ifndef KELVOHOST_STOPSIGNALS_H_
#define KELVOHOST_STOPSIGNALS_H_

#include <string>

namespace kelvocluster {

class StopSignals {
 public:
  // Installs the handler for the three signals; its messages start with
  // `program`.
  static void Arm(const std::string& program = "kelvocluster");

  // The working directory to remove (or, with `keep`, to name); empty for
  // none. False when the path is too long to be held.
  static bool SetWorkdir(const std::string& path, bool keep);

  // The temporary output file to remove; empty for none.
  static bool SetPartialOutput(const std::string& path);

  // Whether the handler first clears the line of the progress bar.
  static void SetClearsLine(bool clears);

  // Removes the flat directory `path` with everything in it, with
  // async-signal-safe calls only (the handler uses it too).
  static void RemoveFlatDirectory(const char* path);
};

}  // namespace kelvocluster

#endif  // KELVOHOST_STOPSIGNALS_H_
