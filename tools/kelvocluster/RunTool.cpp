#include "RunTool.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "ClusterSession.h"
#include "FileBytes.h"
#include "InputCollector.h"
#include "LexiconLocation.h"
#include "LibraryOutputCapture.h"
#include "LineDocuments.h"
#include "PrivateWorkdir.h"
#include "ProgressBar.h"
#include "ResultDocument.h"
#include "ResultFormats.h"
#include "TextEncoding.h"

namespace kelvocluster {

namespace {

// How many documents the text format shows under each cluster.
constexpr size_t kTextFormatDocs = 3;
// Names inside the private working directory.
constexpr char kResultName[] = "result.xml";
constexpr char kLibraryOutputName[] = "library-stdout.log";

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

// Adds the documents of one input file; reports what is skipped through
// `skip`.
template <typename Skip>
void AddInputFile(const InputFile& file, const ToolOptions& options, ClusterSession* session,
                    Skip skip) {
  std::string bytes;
  std::string error;
  if (!ReadFileBytes(file.absolutePath, &bytes, &error)) {
    skip("skipped " + file.displayPath + ": cannot read: " + error);
    return;
  }
  bool ok = true;
  const std::string text = PrepareForLibrary(bytes, options.encoding, &ok);
  if (!ok) {
    skip("skipped " + file.displayPath + ": not valid UTF-8");
    return;
  }
  if (!options.lines) {
    if (!session->Add(text, SignatureForLibrary(file.displayPath), &error)) {
      skip("skipped " + file.displayPath + ": " + error);
    }
    return;
  }
  for (const LineDocument& line : SplitLineDocuments(text)) {
    const std::string signature = file.displayPath + ":" + std::to_string(line.lineNumber);
    if (!session->Add(line.text, SignatureForLibrary(signature), &error)) {
      skip("skipped " + signature + ": " + error);
    }
  }
}

// The output text for the result bytes `gb` in the chosen format.
bool FormatResult(const std::string& gb, const ToolOptions& options, std::string* out,
                  std::string* error) {
  const std::string utf8 = ResultXmlToUtf8(gb);
  if (options.format == OutputFormat::kXml) {
    *out = options.outputEncoding == OutputEncoding::kGb2312 ? gb : utf8;
    return true;
  }
  ResultDocument result;
  if (!ParseResultXml(utf8, &result, error)) return false;
  if (options.format == OutputFormat::kJson) {
    *out = FormatJson(result);
  } else {
    *out = FormatText(result, kTextFormatDocs);
    if (options.outputEncoding == OutputEncoding::kGb2312) *out = Utf8ToGb(*out);
  }
  return true;
}

}  // namespace

int RunTool(const ToolOptions& options) {
  signal(SIGPIPE, SIG_IGN);
  const std::string currentDir = CurrentDirectory();
  LibraryOutputCapture capture;
  const bool showProgress = !options.quiet && isatty(2);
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

  // The output file is opened first, so a bad -o costs no clustering.
  int outFd = capture.realStdout();
  int outFile = -1;
  if (!options.output.empty()) {
    const std::string path =
        options.output[0] == '/' ? options.output : currentDir + "/" + options.output;
    outFile = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (outFile < 0) return fail(options.output + ": " + strerror(errno), kExitUsage);
    outFd = outFile;
  }
  // Closes the output file on every way out.
  struct FdCloser {
    int fd;  // the descriptor to close, or -1
    ~FdCloser() {
      if (fd >= 0) close(fd);
    }
  } outCloser{outFile};

  const CollectedInputs inputs = CollectInputs(options.paths, options.recursive, currentDir);
  for (const std::string& problem : inputs.problems) skip("skipped " + problem);

  const std::string lexicon = LocateLexicon(options.lexicon, currentDir);
  PrivateWorkdir workdir;
  std::string error;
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
  {
    ClusterSession session;
    std::string message;
    if (!session.Start(&message)) {
      return fail("the library cannot start: " + message + " (lexicon folder " + lexicon + ")",
                  kExitCannotRun);
    }
    if (!session.SetLimits(options.maxClusters, options.maxDocs, &message)) {
      return fail(message, kExitUsage);
    }
    progress.StartCounting("adding    ", inputs.files.size());
    for (size_t i = 0; i < inputs.files.size(); ++i) {
      AddInputFile(inputs.files[i], options, &session, skip);
      progress.Advance(i + 1);
    }
    progress.StartWaiting("clustering");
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
  if (!FormatResult(gb, options, &out, &error)) {
    return fail("the result file does not parse: " + error, kExitCannotRun);
  }
  if (!WriteAll(outFd, out, &error)) {
    if (error == strerror(EPIPE)) return kExitCannotRun;  // the reader has gone
    return fail("cannot write the output: " + error, kExitCannotRun);
  }
  return status;
}

}  // namespace kelvocluster
