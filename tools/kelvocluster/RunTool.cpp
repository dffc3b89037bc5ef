#include "RunTool.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

#include "ClusterSession.h"
#include "DocumentIntake.h"
#include "FileBytes.h"
#include "InputCollector.h"
#include "LexiconLocation.h"
#include "LibraryOutputCapture.h"
#include "OutputTarget.h"
#include "PrivateWorkdir.h"
#include "ProgressBar.h"
#include "ResultDocument.h"
#include "ResultFormats.h"
#include "RunOverview.h"
#include "RunResult.h"
#include "StopSignals.h"
#include "TextEncoding.h"

namespace kelvocluster {

namespace {

// How many documents the text format shows under each cluster.
constexpr size_t kTextFormatDocs = 3;
// Names inside the private working directory.
constexpr char kResultName[] = "result.xml";
constexpr char kLibraryOutputName[] = "library-stdout.log";

// Points the standard descriptors that are closed at /dev/null, so that no
// file opened later takes their place; true when standard output was closed.
bool ReopenClosedStandardDescriptors() {
  bool stdoutClosed = false;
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

// The output text for the result bytes `gb` in the chosen format; the
// readable formats also show `documents`, and with --overview the topics
// made from `texts` with the lexicon of `lexicon`.
bool FormatResult(const std::string& gb, const ToolOptions& options,
                  std::vector<RunDocument> documents, std::vector<std::string> texts,
                  const std::string& lexicon, std::string* out, std::string* error) {
  const std::string utf8 = ResultXmlToUtf8(gb);
  if (options.format == OutputFormat::kXml) {
    *out = options.outputEncoding == OutputEncoding::kGb2312 ? gb : utf8;
    return true;
  }
  ResultDocument result;
  if (!ParseResultXml(utf8, &result, error)) {
    *error = "the result file does not parse: " + *error;
    return false;
  }
  const RunResult run =
      MakeRunResult(result, std::move(documents), options.maxClusters, options.maxDocs);
  kelvo_overview::Result overview;
  if (options.overview && !BuildRunOverview(lexicon, run, std::move(texts), options.topics,
                                            options.minTopicSize, &overview, error)) {
    *error = "no overview: " + *error;
    return false;
  }
  if (options.format == OutputFormat::kJson || options.format == OutputFormat::kHtml) {
    *out = FormatJson(run);
    if (options.overview && !AddOverviewToJson(run, overview, out, error)) return false;
    if (options.format == OutputFormat::kHtml) {
      std::string title = "KelvoCluster overview:";
      for (const std::string& path : options.paths) title += " " + path;
      *out = kelvo_overview::RenderHtmlReport(*out, title);
    }
  } else {
    *out = FormatText(run, kTextFormatDocs);
    if (options.overview) *out += FormatOverviewText(run, overview, kTextFormatDocs);
    if (options.outputEncoding == OutputEncoding::kGb2312) *out = Utf8ToGb(*out);
  }
  return true;
}

}  // namespace

int RunTool(const ToolOptions& options) {
  signal(SIGPIPE, SIG_IGN);
  const bool stdoutClosed = ReopenClosedStandardDescriptors();
  StopSignals::Arm();
  std::string currentDir;
  std::string error;
  if (!CurrentDirectory(&currentDir, &error)) {
    WriteAll(2, "kelvocluster: " + error + "\n", &error);
    return kExitCannotRun;
  }
  LibraryOutputCapture capture;
  const bool showProgress = !options.quiet && isatty(2);
  StopSignals::SetClearsLine(showProgress);
  ProgressBar progress(showProgress);
  int status = kExitOk;
  auto fail = [&progress](const std::string& what, int code) {
    progress.Done();
    progress.Note("kelvocluster: " + what);
    return code;
  };
  auto skip = [&](const std::string& what) {
    progress.Note("kelvocluster: " + what);
    status = kExitSkipped;
  };

  // The output is made first, so a bad -o costs no clustering.
  const bool toStdout = options.output.empty() || options.output == "-";
  if (toStdout && stdoutClosed) return fail("standard output is closed", kExitUsage);
  OutputTarget output;
  if (!output.Open(options.output, currentDir, capture.realStdout(), &error)) {
    return fail(error, kExitUsage);
  }

  const CollectedInputs inputs = CollectInputs(options.paths, options.recursive, currentDir);
  for (const std::string& problem : inputs.problems) skip("skipped " + problem);

  const std::string lexicon = LocateLexicon(options.lexicon, currentDir);
  PrivateWorkdir::RemoveStale(PrivateWorkdir::TemporaryFolder());
  PrivateWorkdir workdir;
  if (!workdir.Create(lexicon, options.keepWorkdir, &error)) return fail(error, kExitCannotRun);
  capture.Start(
      workdir.path() + "/" + kLibraryOutputName, showProgress,
      [&progress](long index) { progress.Reached(index); }, [&progress] { progress.Tick(); });
  if (chdir(workdir.path().c_str()) != 0) {
    return fail(workdir.path() + ": " + strerror(errno), kExitCannotRun);
  }
  // Returns to the user's directory on every way out, before the working
  // directory is removed.
  struct BackToUserDir {
    const std::string& dir;  // the directory the tool was started in
    ~BackToUserDir() {
      if (chdir(dir.c_str()) != 0) {
        // The user's directory has gone; the files in use are absolute.
      }
    }
  } back{currentDir};

  std::string gb;
  std::vector<RunDocument> documents;
  std::vector<std::string> texts;  // the GB texts, kept for the overview
  {
    ClusterSession session;
    std::string message;
    // The library reads its thread count at CLUS_Init.
    if (options.threads > 0) setenv("KELVO_THREADS", std::to_string(options.threads).c_str(), 1);
    if (!session.Start(&message)) {
      return fail("the library cannot start: " + message + " (lexicon folder " + lexicon + ")",
                  kExitCannotRun);
    }
    // The XML format is the library's own file at the asked limits; the
    // others cut the full report themselves, so they can tell true sizes.
    const bool full = options.format != OutputFormat::kXml;
    const int maxClusters = full ? kReportAll : options.maxClusters;
    if (!session.SetLimits(maxClusters, full ? kReportAll : options.maxDocs, &message)) {
      return fail(message, kExitUsage);
    }
    DocumentIntake intake(&session, options.lines, full, options.encoding, workdir.path(), skip);
    if (options.overview) intake.KeepTexts(&texts);
    progress.StartCounting("adding    ", inputs.files.size());
    for (size_t i = 0; i < inputs.files.size(); ++i) {
      intake.Add(inputs.files[i]);
      progress.Advance(i + 1);
    }
    documents = std::move(intake.documents());
    if (documents.empty()) skip("nothing to cluster: no document was taken");
    // Each document is counted in at most two clusters.
    const long atMost =
        static_cast<long>(std::min<size_t>(static_cast<size_t>(maxClusters), 2 * documents.size()));
    progress.StartWaiting("clustering", atMost);
    const std::string resultPath = workdir.path() + "/" + kResultName;
    if (!session.WriteResult(resultPath, &message)) {
      return fail("no result: " + message, kExitCannotRun);
    }
    session.Stop();
    capture.Stop();
    progress.Done();
    if (!ReadFileBytes(resultPath, &gb, &error)) {
      return fail("cannot read the result: " + error, kExitCannotRun);
    }
  }
  workdir.Finish();

  std::string out;
  if (!FormatResult(gb, options, std::move(documents), std::move(texts), lexicon, &out, &error)) {
    return fail(error, kExitCannotRun);
  }
  bool readerGone = false;
  if (!output.Commit(out, &readerGone, &error)) {
    if (readerGone) return status;  // the reader took what it wanted
    return fail("cannot write the output: " + error, kExitCannotRun);
  }
  return status;
}

}  // namespace kelvocluster
