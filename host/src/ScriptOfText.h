// What script a document's GB text is written in, for the host's input
// preparation: Traditional Chinese is converted to Simplified before the
// library sees it (the lexicon is Simplified), and a text without Chinese
// is counted, since it gives the clustering nothing to work on.
#ifndef KELVOHOST_SCRIPTOFTEXT_H_
#define KELVOHOST_SCRIPTOFTEXT_H_

#include <string>

namespace kelvo_host {

enum class Script {
  kNoChinese,    // not one Chinese character
  kSimplified,   // Chinese, (almost) all of it in GB2312's Simplified set
  kTraditional,  // Chinese of which a large share lies outside GB2312
};

// The script of the GB18030 text `gb`: Traditional when at least one in
// eight of its Chinese characters (and at least two) lie outside GB2312,
// where Traditional characters fall; a Simplified text's rare names do not
// reach that share.
Script ScriptOf(const std::string& gb);

// `gb` converted from Traditional to Simplified Chinese with OpenCC's
// t2s configuration (phrases first, then characters), in GB18030. False,
// with the reason in `*error`, when OpenCC cannot be opened.
bool TraditionalToSimplified(const std::string& gb, std::string* simplified, std::string* error);

}  // namespace kelvo_host

#endif  // KELVOHOST_SCRIPTOFTEXT_H_
