// Replacing every occurrence of a text in a text.
#ifndef KELVO_DEMO_REPLACEALL_H_
#define KELVO_DEMO_REPLACEALL_H_

#include <string>

// Replaces every occurrence of `from` in `text` by `to`, searching on after
// each inserted replacement (so "\n" -> "\r\n" turns "\r\n" into "\r\r\n").
// An empty `from` changes nothing.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

#endif  // KELVO_DEMO_REPLACEALL_H_
