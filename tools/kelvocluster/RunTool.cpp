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
#include "RunResult.h"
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

// The start of a line document for people, in UTF-8: its first characters,
// with control characters as spaces.
std::string PreviewOf(const std::string& gbLine) {
  constexpr size_t kPreviewBytes = 256;  // enough GB bytes for kPreviewChars characters
  constexpr size_t kPreviewChars = 30;
  const std::string utf8 = GbToUtf8(gbLine.substr(0, kPreviewBytes));
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) != 0x80 && ++chars > kPreviewChars) {
      out += "...";
      break;
    }
    out += c < 0x20 || c == 0x7F ? ' ' : utf8[i];
  }
  return out;
}

// Adds the documents of one input file to `session`, and what was taken to
// `documents`; reports what is skipped through `skip`.
template <typename Skip>
void AddInputFile(const InputFile& file, const ToolOptions& options, ClusterSession* session,
                  std::vector<RunDocument>* documents, Skip skip) {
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
      return;
    }
    documents->push_back(RunDocument{GbToUtf8(session->signatures().back()), std::string()});
    return;
  }
  for (const LineDocument& line : SplitLineDocuments(text)) {
    const std::string signature = file.displayPath + ":" + std::to_string(line.lineNumber);
    if (!session->Add(line.text, SignatureForLibrary(signature), &error)) {
      skip("skipped " + signature + ": " + error);
      continue;
    }
    documents->push_back(RunDocument{GbToUtf8(session->signatures().back()), PreviewOf(line.text)});
  }
}

// The output text for the result bytes `gb` in the chosen format; the
// readable formats also show `documents`.
bool FormatResult(const std::string& gb, const ToolOptions& options,
                  std::vector<RunDocument> documents, std::string* out, std::string* error) {
  const std::string utf8 = ResultXmlToUtf8(gb);
  if (options.format == OutputFormat::kXml) {
    *out = options.outputEncoding == OutputEncoding::kGb2312 ? gb : utf8;
    return true;
  }
  ResultDocument result;
  if (!ParseResultXml(utf8, &result, error)) return false;
  const RunResult run =
      MakeRunResult(result, std::move(documents), options.maxClusters, options.maxDocs);
  if (options.format == OutputFormat::kJson) {
    *out = FormatJson(run);
  } else {
    *out = FormatText(run, kTextFormatDocs);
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
  std::vector<RunDocument> documents;
  {
    ClusterSession session;
    std::string message;
    if (!session.Start(&message)) {
      return fail("the library cannot start: " + message + " (lexicon folder " + lexicon + ")",
                  kExitCannotRun);
    }
    // The XML format is the library's own file at the asked limits; the
    // others cut the full report themselves, so they can tell true sizes.
    const bool full = options.format != OutputFormat::kXml;
    if (!session.SetLimits(full ? kReportAll : options.maxClusters,
                           full ? kReportAll : options.maxDocs, &message)) {
      return fail(message, kExitUsage);
    }
    progress.StartCounting("adding    ", inputs.files.size());
    for (size_t i = 0; i < inputs.files.size(); ++i) {
      AddInputFile(inputs.files[i], options, &session, &documents, skip);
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
  if (!FormatResult(gb, options, std::move(documents), &out, &error)) {
    return fail("the result file does not parse: " + error, kExitCannotRun);
  }
  if (!WriteAll(outFd, out, &error)) {
    if (error == strerror(EPIPE)) return kExitCannotRun;  // the reader has gone
    return fail("cannot write the output: " + error, kExitCannotRun);
  }
  return status;
}

}  // namespace kelvocluster
