/*
 * Reads the library's result XML into clusters of label words and document numbers. ReadResultFile
 * parses the bytes, finds the root element and walks the clusters in file order, turning each
 * signature back into a number below `documentCount`. A failure partway leaves the clusters read
 * so far in `*result`, so its content counts only when true is returned.
 */
#include "ResultReader.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

#include "DocumentTable.h"

namespace kelvo_host {

namespace {

// Runs of spaces give no empty words: " a  b " yields "a" and "b". Splitting GB bytes this way
// cannot cut a character, as no byte of a multi-byte one is a space.
std::vector<std::string> SplitOnSpaces(const char* text) {
  std::vector<std::string> words;
  const char* at = text;
  while (*at != '\0') {
    const char* end = std::strchr(at, ' ');
    if (end == nullptr) end = at + std::strlen(at);
    if (end > at) words.emplace_back(at, static_cast<size_t>(end - at));
    at = *end == '\0' ? end : end + 1;
  }
  return words;
}

}  // namespace

bool ReadResultFile(const std::string& gb, size_t documentCount, ReadResult* result,
                    std::string* error) {
  pugi::xml_document doc;
  // The bytes are read as they are (labels stay GB): the signatures are
  // ASCII digits, and the library's label words are GB characters.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(gb.data(), gb.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    *error = std::string("the result file does not parse: ") + parsed.description() + " at byte " +
             std::to_string(parsed.offset);
    return false;
  }
  const pugi::xml_node root = doc.child("KelvoCluster-Result");
  if (!root) {
    *error = "the result file has no KelvoCluster-Result element";
    return false;
  }
  // A missing or non-numeric value reads as 0 and is not an error.
  result->clusnum = std::strtol(root.child_value("clusnum"), nullptr, 10);
  result->clusters.clear();
  for (const pugi::xml_node clus : root.children("clus")) {
    ReadCluster cluster;
    cluster.id = clus.attribute("id").as_llong();
    cluster.label = SplitOnSpaces(clus.child_value("feature"));
    for (const pugi::xml_node d : clus.child("docs").children("doc")) {
      const char* text = d.child_value();
      size_t n = 0;
      // With a `documentCount` of 5, the numbers 0 to 4 pass and 5 fails the whole read.
      if (!DocumentTable::ParseOrdinal(text, std::strlen(text), &n) || n >= documentCount) {
        *error = std::string("the result names a document that was not added: ") + text;
        return false;
      }
      cluster.members.push_back(n);
    }
    result->clusters.push_back(std::move(cluster));
  }
  return true;
}

}  // namespace kelvo_host
