// Turns the PATH arguments into the list of input files, in a reproducible
// order: a file is taken as it is, a folder gives its "*.txt" files (the
// extension matched case-insensitively, hidden entries left out) sorted by
// name, and with `recursive` its subfolders too, each where its name falls in
// the sorted listing. Symbolic links to folders are not followed, so a loop
// of links cannot make the walk endless. "-" stands for standard input.
#ifndef KELVOHOST_INPUTCOLLECTOR_H_
#define KELVOHOST_INPUTCOLLECTOR_H_

#include <string>
#include <vector>

namespace kelvocluster {

// One file to read.
struct InputFile {
  std::string displayPath;   // the path as enumerated from the user's argument; the signature
  std::string absolutePath;  // the same file from the root, for reading after a change of directory
  bool standardInput = false;  // "-": standard input, with no path
};

// The result of collecting: the files, and one message per argument or
// folder that could not be used (a named folder without text files among
// them).
struct CollectedInputs {
  std::vector<InputFile> files;       // in the order the documents are added
  std::vector<std::string> problems;  // "PATH: reason" texts, one per unusable argument or folder
};

// True when `name` ends in ".txt" in any mix of upper and lower case, and is
// more than the extension alone.
bool HasTextExtension(const std::string& name);

// Collects the files of `paths`; relative paths are resolved against
// `currentDir` (an absolute path) for `absolutePath` only.
CollectedInputs CollectInputs(const std::vector<std::string>& paths, bool recursive,
                              const std::string& currentDir);

}  // namespace kelvocluster

#endif  // KELVOHOST_INPUTCOLLECTOR_H_
