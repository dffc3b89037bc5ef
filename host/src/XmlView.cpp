#include <stdio.h>

#include "Views.h"

namespace kelvo_host {

namespace {

void AppendReference(std::string* out, unsigned code) {
  char reference[16];
  snprintf(reference, sizeof reference, "&#x%X;", code);
  *out += reference;
}

// The length of the UTF-8 character at text[i] and its code point; 0 when
// the byte starts none.
size_t Utf8Length(const std::string& text, size_t i, unsigned* code) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (c > 0xF4 || length == 0 || i + length > text.size()) return 0;
  unsigned value = c & (0x3F >> (length - 1));
  for (size_t k = 1; k < length; ++k) {
    const unsigned char d = static_cast<unsigned char>(text[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    value = (value << 6) | (d & 0x3F);
  }
  *code = value;
  return length;
}

// Escapes UTF-8 `text` as the library escapes its texts: markup as entities,
// control characters as the references of their pictures (U+2400 + byte),
// carriage return as a reference, a byte that starts no character as the
// reference of its Latin-1 character, and the characters XML does not allow
// (surrogates, U+FFFE, U+FFFF) as U+FFFD.
void AppendEscaped(std::string* out, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '&') {
      *out += "&amp;";
    } else if (c == '<') {
      *out += "&lt;";
    } else if (c == '>') {
      *out += "&gt;";
    } else if (byte == '\r') {
      *out += "&#xD;";
    } else if (byte < 0x20 && byte != '\t' && byte != '\n') {
      AppendReference(out, 0x2400 + byte);
    } else if (byte < 0x80) {
      *out += c;
    } else {
      unsigned code = 0;
      const size_t length = Utf8Length(text, i, &code);
      if (length == 0) {
        AppendReference(out, byte);
      } else if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) {
        *out += "\xEF\xBF\xBD";
        i += length - 1;
      } else {
        out->append(text, i, length);
        i += length - 1;
      }
    }
  }
}

}  // namespace

std::string XmlView(const Result& result) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";
  out += "\n<KelvoCluster-Result>\n\n<clusnum>" + std::to_string(result.clusnum) + "</clusnum>\n";
  for (size_t c = 0; c < result.listedClusters; ++c) {
    const Cluster& cluster = result.clusters[c];
    out += "\n<clus id=\"" + std::to_string(cluster.id) + "\">\n\t<feature>";
    for (const std::string& word : cluster.label) {
      AppendEscaped(&out, word);
      out += ' ';
    }
    out += "</feature>\n\t<docs num=\"" + std::to_string(cluster.listed) + "\">";
    for (size_t i = 0; i < cluster.listed; ++i) {
      out += "\n\t\t<doc>";
      AppendEscaped(&out, result.documents[cluster.members[i]].id);
      out += "</doc>";
    }
    out += "\n\t</docs>\n</clus>\n";
  }
  out += "\n</KelvoCluster-Result>\n";
  return out;
}

}  // namespace kelvo_host
