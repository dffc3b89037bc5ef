/*
 * Carries one run from parsed options to an exit status. Descriptors and signals are set up first,
 * then the output is opened, and only then does the host collect the paths and either cluster them
 * or assign them to a saved model's topics. The host reports back through two callbacks, one for
 * messages and one for stages, which drive the same progress bar. The result is rendered whole in
 * memory and committed last, so a failure before that returns without committing anything.
 */
#include "RunTool.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "KelvoHost.hpp"
#include "OutputTarget.h"
#include "ProgressBar.h"

namespace kelvocluster {

namespace {

// Points the standard descriptors that are closed at /dev/null, so that no
// file opened later takes their place; true when standard output was closed.
bool ReopenClosedStandardDescriptors() {
  bool stdoutClosed = false;
  // Going upward matters: open returns the lowest free number, so with 0 already filled a closed 1
  // gets 1 itself, and dup2 is needed only when the numbers differ.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    if (fd == 1) stdoutClosed = true;
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  return stdoutClosed;
}

bool CurrentDirectory(std::string* dir, std::string* error) {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) {
    *error = std::string("cannot tell the current folder: ") + strerror(errno);
    return false;
  }
  *dir = buffer;
  return true;
}

// The host's options for the command line's.
kelvo_host::Options HostOptions(const ToolOptions& options) {
  kelvo_host::Options host;
  host.threads = options.threads;
  host.maxClusters = options.maxClusters;
  host.maxDocs = options.maxDocs;
  // The library's own file needs no more than the listed clusters.
  host.listedOnly = options.format == OutputFormat::kXml;
  host.lexiconDir = options.lexicon;
  host.userWordsFile = options.userWords;
  host.stopWordsFile = options.stopWords;
  host.encoding = options.encoding;
  host.lines = options.lines;
  host.recursive = options.recursive;
  host.keepTexts = options.overview;
  host.keepWorkdir = options.keepWorkdir;
  // The xml view shows no text.
  if (options.format == OutputFormat::kXml) host.previewChars = 0;
  // With --assign the inputs are only collected; RunTool then calls Assign in place of Run.
  host.collectOnly = !options.assign.empty();
  return host;
}

}  // namespace

int RunTool(const ToolOptions& options) {
  // By default, writing to a pipe whose reader has left kills the process; with the signal ignored
  // the write fails with EPIPE, and the run can still choose its exit status.
  signal(SIGPIPE, SIG_IGN);
  const bool stdoutClosed = ReopenClosedStandardDescriptors();
  const bool showProgress = !options.quiet && isatty(2);
  kelvo_host::ArmStopSignals("kelvocluster", showProgress);
  std::string currentDir;
  std::string error;
  ProgressBar progress(showProgress);
  int status = kExitOk;
  auto fail = [&progress](const std::string& what, int code) {
    progress.Done();
    progress.Note("kelvocluster: " + what);
    return code;
  };
  if (!CurrentDirectory(&currentDir, &error)) return fail(error, kExitCannotRun);

  // The output is made first, so a bad -o costs no clustering.
  const bool toStdout = options.output.empty() || options.output == "-";
  // Descriptor 1 may now lead to /dev/null, where a write succeeds and the result vanishes, so the
  // run stops here. With -o FILE a closed standard output is no obstacle.
  if (toStdout && stdoutClosed) return fail("standard output is closed", kExitUsage);
  OutputTarget output;
  if (!output.Open(options.output, currentDir, 1, &error)) return fail(error, kExitUsage);

  kelvo_host::Host host(HostOptions(options), [&](const std::string& message) {
    progress.Note("kelvocluster: " + message);
  });
  auto onProgress = [&progress](kelvo_host::Stage stage, size_t done, size_t total) {
    switch (stage) {
      case kelvo_host::Stage::kAdding:
        // A done of zero opens the stage and sets its total; later calls only advance the count.
        if (done == 0) progress.StartCounting("adding    ", total);
        progress.Advance(done);
        break;
      case kelvo_host::Stage::kClustering:
        progress.StartWaiting("clustering", 0);
        break;
      case kelvo_host::Stage::kReading:
        if (done == 0) progress.StartCounting("reading   ", total);
        progress.Advance(done);
        break;
      case kelvo_host::Stage::kTopics:
        progress.StartWaiting("topics    ", 0);
        break;
      case kelvo_host::Stage::kDone:
        progress.Done();
        break;
    }
  };
  if (!host.AddPaths(options.paths, onProgress, nullptr, &error)) {
    return fail(error, kExitCannotRun);
  }
  // From here status only moves from kExitOk to kExitSkipped; harder failures leave through fail
  // with their own code.
  if (host.refused() > 0) status = kExitSkipped;
  // An empty collection does not end the run: it goes on to write a result unless a later step
  // fails.
  if (host.documentCount() == 0) {
    progress.Note("kelvocluster: nothing to cluster: no document was taken");
    status = kExitSkipped;
  }
  kelvo_host::Topics topics;
  const bool assigning = !options.assign.empty();
  if (assigning) {
    onProgress(kelvo_host::Stage::kTopics, 0, 0);
    if (!host.Assign(options.assign, &topics, &error)) {
      return fail("--assign " + options.assign + ": " + error, kExitCannotRun);
    }
  } else if (!host.Run(onProgress, nullptr, &error)) {
    return fail(error, kExitCannotRun);
  }
  // Documents without Chinese count as skipped inputs: they had nothing to cluster.
  if (host.withoutChinese() > 0) status = kExitSkipped;
  if (options.overview) {
    onProgress(kelvo_host::Stage::kTopics, 0, 0);
    if (!host.MakeTopics({options.topics, options.minTopicSize}, &topics, &error)) {
      return fail("no overview: " + error, kExitCannotRun);
    }
    if (!options.saveModel.empty() && !host.SaveModel(options.saveModel, &error)) {
      return fail("--save-model " + options.saveModel + ": " + error, kExitCannotRun);
    }
  }
  // The progress display is finished before the result goes out, as both may share a terminal.
  progress.Done();
  kelvo_host::ViewOptions view;
  view.phraseClusters = options.phraseClusters;
  view.gbOutput = options.outputEncoding == OutputEncoding::kGb2312;
  view.title = "KelvoCluster overview:";
  for (const std::string& path : options.paths) view.title += " " + path;
  const std::string out =
      assigning ? kelvo_host::RenderAssignment(host.result(), topics, options.format, view)
                : kelvo_host::Render(host.result(), options.overview ? &topics : nullptr,
                                     options.format, view);
  bool readerGone = false;
  if (!output.Commit(out, &readerGone, &error)) {
    // A reader such as head may close the pipe early; that is no failure, so the status reached so
    // far stands.
    if (readerGone) return status;  // the reader took what it wanted
    return fail("cannot write the output: " + error, kExitCannotRun);
  }
  return status;
}

}  // namespace kelvocluster
