// Splits a file into one document per line, for collections of short texts
// (headlines, posts) kept one per line.
#ifndef KELVOCLUSTER_TOOL_LINEDOCUMENTS_H_
#define KELVOCLUSTER_TOOL_LINEDOCUMENTS_H_

#include <string>
#include <vector>

namespace kelvocluster {

// One line of a file taken as a document.
struct LineDocument {
  int lineNumber;    // counted from 1; empty lines count too
  std::string text;  // the line without its line feed and trailing carriage return
};

// The non-empty lines of `bytes`, split at line feeds. A last line without a
// line feed is taken as well; a line that is empty once its trailing carriage
// return is removed is left out.
std::vector<LineDocument> SplitLineDocuments(const std::string& bytes);

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_LINEDOCUMENTS_H_
