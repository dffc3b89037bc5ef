/*
 * Forks and runs a program with its standard output going to a file in a private temporary
 * directory, and its standard error to a second file or to a pseudo-terminal drained by a thread.
 * Wait reaps the child before it gathers the output and then sets pid_ to -1, which tells the
 * destructor that there is nothing left to kill.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "support/TempWorkdir.h"

namespace kelvo_test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& cwd, const std::vector<std::string>& env,
                           bool stderrTerminal, const std::string& stdinPath) {
  std::string pattern = "/tmp/kelvo-child-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  captureDir_ = pattern;
  const std::string outPath = captureDir_ + "/out";
  const std::string errPath = captureDir_ + "/err";
  std::vector<std::string> argvText;
  argvText.push_back(program);
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into argvText, which must not change from here until execv.
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  int slave = -1;
  if (stderrTerminal) {
    terminal_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (terminal_ < 0 || grantpt(terminal_) != 0 || unlockpt(terminal_) != 0 ||
        ptsname_r(terminal_, name, sizeof name) != 0 ||
        (slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    termios mode;  // raw: what the child writes is read back unchanged
    if (tcgetattr(slave, &mode) == 0) {
      cfmakeraw(&mode);
      tcsetattr(slave, TCSANOW, &mode);
    }
  }
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int in =
        stdinPath.empty() ? open("/dev/null", O_RDONLY) : open(stdinPath.c_str(), O_RDWR);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = slave >= 0 ? slave : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and stdio buffers copied from the parent. A test sees 126 when
    // the setup failed and 127 when execv did.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    // Copies made by dup2 do not inherit close-on-exec, so the terminal stays open as descriptor 2
    // in the new program.
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Comes after the opens, so a relative stdinPath is taken from the parent's directory, but a
    // relative program path from cwd.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (slave >= 0) {
    // While the parent held this end open, the reader would never see the terminal close.
    close(slave);
    reader_ = std::thread([this] {
      char buffer[4096];
      ssize_t n;
      while ((n = read(terminal_, buffer, sizeof buffer)) > 0) terminalText_.append(buffer, n);
    });
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    // The kill comes before the join below, because the reader runs until the child's side closes.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (reader_.joinable()) reader_.join();
  if (terminal_ >= 0) close(terminal_);
  std::error_code ec;
  std::filesystem::remove_all(captureDir_, ec);
}

ChildResult ChildProcess::Wait() {
  ChildResult result;
  int raw = 0;
  if (pid_ > 0 && waitpid(pid_, &raw, 0) == pid_) {
    pid_ = -1;
    if (WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    // A child ended by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(raw)) result.status = 128 + WTERMSIG(raw);
  }
  result.out = ReadFile(captureDir_ + "/out");
  if (reader_.joinable()) {
    reader_.join();  // the child's end is closed: the reader has seen it
    result.err = terminalText_;
  } else {
    result.err = ReadFile(captureDir_ + "/err");
  }
  return result;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const std::vector<std::string>& env) {
  ChildProcess child(program, args, cwd, env);
  return child.Wait();
}

}  // namespace kelvo_test
