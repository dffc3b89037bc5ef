// The library's result file as data. The file is GB2312 XML (a bare "&" or
// "<" in a <feature> text, as older writers left them, is tolerated); it is
// transcoded to UTF-8, its declaration is changed to say so, and it is read
// with an XML parser.
#ifndef KELVOHOST_RESULTDOCUMENT_H_
#define KELVOHOST_RESULTDOCUMENT_H_

#include <string>
#include <vector>

namespace kelvocluster {

// One <clus> element, in UTF-8.
struct ResultCluster {
  long id = 0;          // the id attribute: the cluster's index in the library
  std::string feature;  // the <feature> text as written (words each followed by a space)
  std::vector<std::string> labelWords;  // the feature text split on spaces, empty pieces dropped
  std::vector<std::string> documents;   // the <doc> signatures, in the listed order
};

// The whole result, in file order (heaviest cluster first).
struct ResultDocument {
  long clusnum = 0;                     // the <clusnum> value
  std::vector<ResultCluster> clusters;  // the listed clusters
};

// The result file's bytes in UTF-8, with the declaration's encoding changed
// from "gb2312" (or "GB18030") to "UTF-8". Nothing else changes.
std::string ResultXmlToUtf8(const std::string& gbBytes);

// Parses the UTF-8 text that ResultXmlToUtf8 made. False, with the parser's
// reason in `*error`, when it is not a result file.
bool ParseResultXml(const std::string& utf8Xml, ResultDocument* result, std::string* error);

}  // namespace kelvocluster

#endif  // KELVOHOST_RESULTDOCUMENT_H_
