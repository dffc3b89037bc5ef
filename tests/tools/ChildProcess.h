// Runs a program as a child process for the tool tests: arguments, working
// directory and extra environment chosen by the test, standard output and
// standard error collected into strings. Standard error may be a terminal
// (a pseudo-terminal read by a thread), for output meant for people.
#ifndef KELVO_TESTS_TOOLS_CHILDPROCESS_H_
#define KELVO_TESTS_TOOLS_CHILDPROCESS_H_

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

namespace kelvo_test {

// What a finished child left.
struct ChildResult {
  int status = -1;  // exit status, or 128 + signal number when a signal ended it
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

class ChildProcess {
 public:
  // Starts `program` with `args` in `cwd` (the current directory when
  // empty), with `env` ("NAME=value" entries) added to the environment.
  // Standard input is the file `stdinPath` (opened for reading and writing,
  // so a FIFO neither blocks the open nor ever ends), else /dev/null; with
  // `stderrTerminal` standard error is a pseudo-terminal.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::string& cwd = "", const std::vector<std::string>& env = {},
               bool stderrTerminal = false, const std::string& stdinPath = "");
  // Kills and reaps the child if it still runs; removes the capture files.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Waits for the child to end and collects its output.
  ChildResult Wait();

 private:
  pid_t pid_ = -1;            // the child; -1 once reaped
  std::string captureDir_;    // temporary directory of the two capture files
  int terminal_ = -1;         // master side of the child's standard error, or -1
  std::string terminalText_;  // what the terminal reader collected
  std::thread reader_;        // reads `terminal_` until the child's side closes
};

// Runs `program` to its end; see ChildProcess.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd = "", const std::vector<std::string>& env = {});

}  // namespace kelvo_test

#endif  // KELVO_TESTS_TOOLS_CHILDPROCESS_H_
