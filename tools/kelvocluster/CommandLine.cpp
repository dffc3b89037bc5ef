/*
 * Turns the arguments into a ToolOptions in three passes. ExpandLongOptions first completes
 * shortened long options from the names registered with CLI11, or stops with a message that lists
 * the candidates or suggests a near name found by Distance. CLI11 then parses the expanded list,
 * writing most values straight into `*options` and three named choices into local strings. Last
 * come the rules that span several options; their order matters, because some formats switch the
 * overview on before later rules test it.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <climits>
#include <iostream>
#include <map>
#include <vector>

#ifndef KELVO_TOOL_VERSION
// Used when the build defines no version; --version then prints "kelvocluster unknown".
#define KELVO_TOOL_VERSION "unknown"
#endif

namespace kelvocluster {

namespace {

// Shown by --help above the option list.
constexpr char kDescription[] =
    "Clusters Chinese text documents with the KelvoCluster library and prints the clusters.\n"
    "Each PATH is a file (one document), a folder (its *.txt files, in name order), or -\n"
    "for standard input.";

// Shown by --help below the option list. Its figures are typed by hand and must follow the code:
// 2880000 is DocumentIntake's kReadLimit, 4 * 720000, and the exit statuses must match what the
// tool returns.
constexpr char kFooter[] =
    "Documents may be GB2312, GBK, GB18030 or UTF-8, or UTF-16 or UTF-32 with a byte-order\n"
    "mark; UTF-8 and UTF-16/32 are converted before they are clustered. A document is signed\n"
    "with its path as given on the command line (for example examples/sample/a.txt), with\n"
    "--lines by FILE:N, N the line number from 1; a signature already taken gets #2, #3...\n"
    "Inputs that are not regular files, empty, binary, or larger than the library takes\n"
    "(2880000 bytes) are skipped with a message, and the run goes on.\n"
    "The library runs in a private temporary directory that links the lexicon files\n"
    "Dict.pdat, Dict.wordlist and stop.ung; it is removed at the end.\n"
    "\n"
    "The limits cut the listing only. The json and text formats tell each cluster's\n"
    "true size, how many clusters the run made, and how many documents are in none of\n"
    "the listed clusters (json: clusterCount, size, listed, unclusteredCount and the\n"
    "unclustered signatures). The xml format is the library's file at the limits.\n"
    "-o FILE replaces FILE only once the result is complete; -o - is standard output.\n"
    "\n"
    "Scores of --overview: a document's score (0 to 1) is the cosine between its word\n"
    "weights (tf-idf) and its topic's mean: 1 uses the topic's words as the topic does on\n"
    "average, 0 shares none. A topic's score is the mean of its documents' scores, how\n"
    "closely they agree. Documents are listed best first. Compare scores within one corpus\n"
    "only: headlines score lower than articles.\n"
    "\n"
    "Exit status: 0 success, 1 some inputs skipped or nothing to cluster, 2 usage error\n"
    "(also a closed standard output), 3 the library cannot start or no result could be\n"
    "made or written, 130 interrupted.\n"
    "\n"
    "Examples:\n"
    "  kelvocluster --format text examples/sample\n"
    "  kelvocluster -r corpus/ -o result.xml\n"
    "  kelvocluster --lines --format json headlines.txt\n"
    "  kelvocluster --overview --format text examples/sample\n"
    "  kelvocluster --overview --save-model news.model -o result.json --format json corpus/\n"
    "  kelvocluster --assign news.model --format csv new-corpus/\n"
    "  kelvocluster --format html -o report.html corpus/\n"
    "  grep 2024 headlines.txt | kelvocluster --lines --format text -\n";

// The edit distance of two option names.
size_t Distance(const std::string& a, const std::string& b) {
  // One row of the edit-distance table is enough: after round i, row[j] is the distance between
  // the first i characters of `a` and the first j of `b`. It starts as 0, 1, 2..., the cost of
  // building `b` from nothing. "fromat" against "format" gives 2, as two letters are replaced.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous round's row[j - 1], which the inner loop has already overwritten by the
    // time it is needed.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      // The cheapest of dropping a character of `a`, inserting one of `b`, or replacing one by the
      // other, which is free when they are equal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The arguments with every unambiguous prefix of a long option written out
// ("--form" is "--format"); false, with the message in `*error`, for a long
// option that is no option's name nor the prefix of one (the nearest name
// suggested), or the prefix of several (the candidates named). Arguments
// after "--" are paths and stay as they are.
bool ExpandLongOptions(int argc, char** argv, const std::vector<std::string>& names,
                       std::vector<std::string>* args, std::string* error) {
  bool paths = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Short options, plain values, "-" and "--" itself pass through unchanged; "--" also turns
    // expansion off for the rest. It is passed on too, since CLI11 needs it to take what follows
    // as paths.
    if (paths || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      paths = paths || arg == "--";
      args->push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name =
        arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    // The "=" stays with the value so that it can be pasted back: "--form=json" splits into "form"
    // and "=json" and becomes "--format=json".
    const std::string value = equals == std::string::npos ? "" : arg.substr(equals);
    std::vector<std::string> matches;
    for (const std::string& n : names) {
      // A full name wins over longer names that begin with it. Without this, --output would be
      // ambiguous because of --output-encoding.
      if (n == name) {
        matches = {n};
        break;
      }
      if (n.compare(0, name.size(), name) == 0) matches.push_back(n);
    }
    if (matches.size() == 1) {
      args->push_back("--" + matches[0] + value);
      continue;
    }
    if (matches.size() > 1) {
      *error = "--" + name + " is ambiguous: it may be";
      // The last candidate is joined with "or", the others with commas: "--o" gives "--output,
      // --output-encoding or --overview".
      for (size_t m = 0; m < matches.size(); ++m) {
        *error += (m == 0 ? " --" : m + 1 == matches.size() ? " or --" : ", --") + matches[m];
      }
      return false;
    }
    std::string nearest;
    size_t best = std::string::npos;
    for (const std::string& n : names) {
      const size_t d = Distance(name, n);
      // Strictly less, so on a tie the option registered first is suggested.
      if (d < best) {
        best = d;
        nearest = n;
      }
    }
    *error = "unknown option --" + name;
    // A suggestion is made only within 2 edits, or a third of the typed length if that is more: a
    // name of 12 characters allows 4. "--fromat" is 2 edits from "format" and gets the hint; a
    // word unlike all the names gets none.
    if (!nearest.empty() && best <= std::max<size_t>(2, name.size() / 3)) {
      *error += "; did you mean --" + nearest + "?";
    }
    return false;
  }
  return true;
}

}  // namespace

// Values are written to `*options` as parsing goes on and some rules are checked afterwards, so
// after a usage error `*options` may be partly filled and should not be used.
int ParseCommandLine(int argc, char** argv, ToolOptions* options) {
  CLI::App app(kDescription, "kelvocluster");
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("kelvocluster ") + KELVO_TOOL_VERSION);

  // These initial values are the defaults, and capture_default_str copies them into the help text.
  // They become enum values only after the parse.
  std::string encoding = "auto";
  std::string format = "xml";
  std::string outputEncoding = "utf-8";
  using kelvo_host::Encoding;
  // The keys of these three maps must match the IsMember lists below. A name allowed there but
  // absent here would make at() throw outside the try block.
  const std::map<std::string, Encoding> encodings = {{"auto", Encoding::kAuto},
                                                     {"gb2312", Encoding::kGb2312},
                                                     {"gbk", Encoding::kGbk},
                                                     {"gb18030", Encoding::kGb18030},
                                                     {"utf-8", Encoding::kUtf8}};
  const std::map<std::string, OutputFormat> formats = {{"xml", OutputFormat::kXml},
                                                       {"json", OutputFormat::kJson},
                                                       {"text", OutputFormat::kText},
                                                       {"csv", OutputFormat::kCsv},
                                                       {"html", OutputFormat::kHtml}};
  const std::map<std::string, OutputEncoding> outputEncodings = {
      {"utf-8", OutputEncoding::kUtf8}, {"gb2312", OutputEncoding::kGb2312}};

  // At least one path is required, so standard input is read only when "-" is given and never by
  // default.
  app.add_option("PATH", options->paths, "Folders of *.txt files, files, or - (standard input)")
      ->required();
  app.add_flag("-r,--recursive", options->recursive, "Descend into subfolders, in name order");
  app.add_flag("--lines", options->lines,
               "Take every non-empty line of each file as one document, signed FILE:N");
  app.add_option("--encoding", encoding,
                 "Encoding of the documents; auto reads valid UTF-8 as UTF-8, the rest as GB")
      ->check(CLI::IsMember({"auto", "gb2312", "gbk", "gb18030", "utf-8"}))
      ->capture_default_str();
  app.add_option("-o,--output", options->output,
                 "Write the result to FILE (replaced when complete) instead of standard output; - "
                 "for standard output")
      ->type_name("FILE");
  app.add_option("--format", format,
                 "xml: the library's result file; json: clusters as JSON; text: a table; "
                 "csv: one row per document (id, topic, score; implies --overview); "
                 "html: the overview as a self-contained report page")
      ->check(CLI::IsMember({"xml", "json", "text", "csv", "html"}))
      ->capture_default_str();
  app.add_option("--output-encoding", outputEncoding,
                 "Encoding of xml and text output; gb2312 keeps the library's bytes")
      ->check(CLI::IsMember({"utf-8", "gb2312"}))
      ->capture_default_str();
  // The range starts at 1, so 0 is refused as a usage error and cannot serve as "no limit".
  app.add_option("--max-clusters", options->maxClusters,
                 "Most clusters listed, heaviest first; the JSON and text formats also "
                 "count the clusters left out and the documents in no listed cluster")
      ->check(CLI::Range(1, INT_MAX))
      ->capture_default_str();
  app.add_option("--max-docs", options->maxDocs,
                 "Most documents listed per cluster; sizes stay the true ones")
      ->check(CLI::Range(1, INT_MAX))
      ->capture_default_str();
  // No default is captured here because it depends on the environment and the machine; the text
  // describes it instead.
  app.add_option("--threads", options->threads,
                 "Threads that condense long texts, select features, label clusters and group "
                 "topics (default: KELVO_THREADS, else the CPUs the program may run on); with more "
                 "than one, a further thread per four (at most four) reads files ahead; the result "
                 "is the same for every count")
      ->check(CLI::Range(1, 256));
  app.add_option("--lexicon", options->lexicon,
                 "Folder with Dict.pdat, Dict.wordlist and stop.ung (default: $KELVO_LEXICON, "
                 "else the build's or the installed default lexicon)")
      ->type_name("DIR");
  app.add_option("--user-words", options->userWords,
                 "Own words for this run, one a line (UTF-8 or GB2312, '#' starts a comment): "
                 "added to the lexicon as words that can name clusters; a lexicon with them is "
                 "made once and cached in $XDG_CACHE_HOME/kelvocluster (else "
                 "~/.cache/kelvocluster); each word it cannot hold is named on standard error")
      ->type_name("FILE");
  app.add_option("--stop-words", options->stopWords,
                 "Stop words for this run, one a line: never indexed nor in a label (as "
                 "--user-words, which they override)")
      ->type_name("FILE");
  app.add_flag("--keep-workdir", options->keepWorkdir,
               "Keep the private working directory and print its path on standard error");
  app.add_flag("-q,--quiet", options->quiet, "No progress bar");
  app.add_flag("--overview", options->overview,
               "Also group the documents into topics (json and text formats), each named by "
               "phrases, with every document in one topic or in Other");
  app.add_option("--save-model", options->saveModel,
                 "With --overview: also write the topics as a model to FILE, for --assign")
      ->type_name("FILE");
  app.add_option("--assign", options->assign,
                 "Place the documents of the inputs among the topics of the model FILE (from "
                 "--save-model) without clustering; --format json, text or csv")
      ->type_name("FILE");
  app.add_flag("--clusters", options->phraseClusters,
               "With --overview and --format text: list the phrase clusters after the topics");
  // As the range starts at 1, the check after the parse can take a value above 0 as a sign that
  // the option was given. The same holds for --min-topic-size.
  app.add_option("--topics", options->topics,
                 "With --overview: about this many topics (default: chosen from the data)")
      ->check(CLI::Range(1, INT_MAX));
  app.add_option("--min-topic-size", options->minTopicSize,
                 "With --overview: fewest documents of a topic (default: 2, or 1 in 200 "
                 "documents when more)")
      ->check(CLI::Range(1, INT_MAX));

  // A value given twice: the later one counts, as in most tools.
  for (CLI::Option* option : app.get_options()) {
    // PATH is left out because TakeLast would keep only the last of several paths. The loop must
    // follow the last add_option or add_flag, or a later option would miss the policy.
    if (option->get_name() != "PATH") option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }

  std::vector<std::string> names;
  // Collected from the registered options, --help and --version included, so an option added above
  // gets prefix matching and suggestions without further work.
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back(name);
  }
  std::vector<std::string> args;
  std::string error;
  // Runs before CLI11 sees the arguments, so an unknown or ambiguous long option is reported with
  // this message and not with CLI11's.
  if (!ExpandLongOptions(argc, argv, names, &args, &error)) {
    std::cerr << "kelvocluster: " << error << "\nRun with --help for more information.\n";
    return kExitUsage;
  }
  std::reverse(args.begin(), args.end());  // the order CLI11 takes them in
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as exceptions with exit code 0; app.exit prints their
    // text and returns that 0. Real errors are printed here instead, so that they look like the
    // tool's other messages and end with kExitUsage.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "kelvocluster: " << e.what() << "\nRun with --help for more information.\n";
    return kExitUsage;
  }
  // at() finds each key, because IsMember has already refused other names.
  options->encoding = encodings.at(encoding);
  options->format = formats.at(format);
  options->outputEncoding = outputEncodings.at(outputEncoding);
  // Stands before the --assign branch, which returns early, so that it holds for runs with a model
  // too.
  if (options->format == OutputFormat::kJson && options->outputEncoding != OutputEncoding::kUtf8) {
    std::cerr << "kelvocluster: --output-encoding: JSON output is always UTF-8\n";
    return kExitUsage;
  }
  if (!options->assign.empty()) {
    // The default format is xml, so --assign without --format is refused as well.
    if (options->overview || !options->saveModel.empty() ||
        (options->format != OutputFormat::kJson && options->format != OutputFormat::kText &&
         options->format != OutputFormat::kCsv)) {
      std::cerr << "kelvocluster: --assign: choose --format json, text or csv, without "
                   "--overview or --save-model\n";
      return kExitUsage;
    }
    // Assignment leaves here, so the overview rules below do not apply: with --assign, csv does
    // not switch the overview on.
    return -1;
  }
  // Must come before the rules that test `overview`: "--format csv --save-model m" is accepted
  // because of this line.
  if (options->format == OutputFormat::kCsv) options->overview = true;
  if (!options->saveModel.empty() && !options->overview) {
    std::cerr << "kelvocluster: --save-model needs --overview\n";
    return kExitUsage;
  }
  if (options->format == OutputFormat::kHtml) {
    if (options->outputEncoding != OutputEncoding::kUtf8) {
      std::cerr << "kelvocluster: --output-encoding: the html report is always UTF-8\n";
      return kExitUsage;
    }
    // Set before the next rule, so "--format html --topics 5" is accepted without --overview.
    options->overview = true;
  }
  // Without an overview there are no topics for these numbers to shape, so the run is refused
  // rather than ignoring them.
  if ((options->topics > 0 || options->minTopicSize > 0) && !options->overview) {
    std::cerr << "kelvocluster: --topics and --min-topic-size need --overview\n";
    return kExitUsage;
  }
  // As xml is the default, --overview on its own ends here too: a format has to be named with it.
  if (options->overview && options->format == OutputFormat::kXml) {
    std::cerr << "kelvocluster: --overview: choose --format json, text or html\n";
    return kExitUsage;
  }
  // -1 cannot be confused with an exit status, which is 0 or more.
  return -1;
}

}  // namespace kelvocluster
