#include "ResultDocument.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "TextEncoding.h"

namespace kelvocluster {

namespace {

// The library declares "gb2312", or "GB18030" when a text holds a character
// that GB2312 lacks; GbToUtf8 reads both.
constexpr char kGbDeclaration[] = "encoding=\"gb2312\"";
constexpr char kGb18030Declaration[] = "encoding=\"GB18030\"";
constexpr char kUtf8Declaration[] = "encoding=\"UTF-8\"";
constexpr char kFeatureStart[] = "<feature>";
// What follows a feature's text in the library's layout.
constexpr char kFeatureEnd[] = "</feature>\n\t<docs";

// True when the text at `at` (an "&") starts a character or entity
// reference that an XML reader understands.
bool StartsReference(const std::string& xml, size_t at, size_t end) {
  static const char* const kNames[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
  for (const char* name : kNames) {
    if (xml.compare(at + 1, strlen(name), name) == 0) return true;
  }
  size_t i = at + 1;
  if (i >= end || xml[i] != '#') return false;
  ++i;
  const bool hex = i < end && (xml[i] == 'x' || xml[i] == 'X');
  if (hex) ++i;
  const size_t digits = i;
  while (i < end && (hex ? isxdigit(static_cast<unsigned char>(xml[i]))
                         : isdigit(static_cast<unsigned char>(xml[i])))) {
    ++i;
  }
  return i > digits && i < end && xml[i] == ';';
}

// Escapes what would break an XML reader in every feature text, which the
// library may write raw: every "<", and every "&" that does not start a
// reference (so a label the library did escape is read back unchanged).
std::string EscapeFeatureTexts(const std::string& xml) {
  std::string out;
  out.reserve(xml.size() + 64);
  size_t at = 0;
  for (;;) {
    const size_t start = xml.find(kFeatureStart, at);
    if (start == std::string::npos) break;
    const size_t textStart = start + sizeof kFeatureStart - 1;
    const size_t end = xml.find(kFeatureEnd, textStart);
    if (end == std::string::npos) break;
    out.append(xml, at, textStart - at);
    for (size_t i = textStart; i < end; ++i) {
      if (xml[i] == '&' && !StartsReference(xml, i, end)) {
        out += "&amp;";
      } else if (xml[i] == '<') {
        out += "&lt;";
      } else {
        out += xml[i];
      }
    }
    at = end;
  }
  out.append(xml, at, std::string::npos);
  return out;
}

std::vector<std::string> SplitOnSpaces(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

std::string ResultXmlToUtf8(const std::string& gbBytes) {
  std::string utf8 = GbToUtf8(gbBytes);
  const size_t lineEnd = utf8.find('\n');
  for (const char* declaration : {kGbDeclaration, kGb18030Declaration}) {
    const size_t at = utf8.find(declaration);
    if (at != std::string::npos && at < lineEnd) {
      utf8.replace(at, std::strlen(declaration), kUtf8Declaration);
      break;
    }
  }
  return utf8;
}

bool ParseResultXml(const std::string& utf8Xml, ResultDocument* result, std::string* error) {
  const std::string escaped = EscapeFeatureTexts(utf8Xml);
  pugi::xml_document doc;
  // Signatures are kept byte for byte: no line-end normalisation, and a
  // signature of spaces alone is still text.
  const unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(escaped.data(), escaped.size(), options, pugi::encoding_utf8);
  if (!parsed) {
    *error = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
    return false;
  }
  const pugi::xml_node root = doc.child("KelvoCluster-Result");
  if (!root) {
    *error = "no KelvoCluster-Result element";
    return false;
  }
  result->clusnum = std::strtol(root.child_value("clusnum"), nullptr, 10);
  result->clusters.clear();
  for (const pugi::xml_node clus : root.children("clus")) {
    ResultCluster cluster;
    cluster.id = clus.attribute("id").as_llong();
    cluster.feature = clus.child_value("feature");
    cluster.labelWords = SplitOnSpaces(cluster.feature);
    for (const pugi::xml_node d : clus.child("docs").children("doc")) {
      cluster.documents.emplace_back(d.child_value());
    }
    result->clusters.push_back(std::move(cluster));
  }
  return true;
}

}  // namespace kelvocluster
