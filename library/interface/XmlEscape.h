// Escaping of the texts that the result file writes inside elements.
#ifndef KELVO_INTERFACE_XMLESCAPE_H_
#define KELVO_INTERFACE_XMLESCAPE_H_

#include <string>

namespace kelvo {

// Appends `text` to `out` with "&" written as "&amp;", "<" as "&lt;", and
// ">" as "&gt;" where it follows "]]" (the one place XML forbids a bare ">").
// Every other byte is written as it is, so a reader gets the text back.
void AppendEscaped(std::string& out, const std::string& text);

}  // namespace kelvo

#endif  // KELVO_INTERFACE_XMLESCAPE_H_
