#include "interface/XmlEscape.h"

namespace kelvo {

void AppendEscaped(std::string& out, const std::string& text) {
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>' && i >= 2 && text[i - 1] == ']' && text[i - 2] == ']') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
}

}  // namespace kelvo
