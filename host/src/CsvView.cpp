/*
 * Renders a result as CSV with one row per document in input order, joining in topic and score by
 * document index when topics are given.
 */
#include <stdio.h>

#include "Views.h"

namespace kelvo_host {

namespace {

// A CSV field: quoted, with quotes doubled, when it holds a comma, a quote
// or a line end.
void AppendField(std::string* out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    *out += text;
    return;
  }
  *out += '"';
  for (const char c : text) {
    if (c == '"') *out += '"';
    *out += c;
  }
  *out += '"';
}

}  // namespace

std::string CsvView(const Result& result, const Topics* topics) {
  const size_t count = result.documents.size();
  // A document that no topic lists keeps topic -1 and score 0.
  std::vector<long> topicOf(count, -1);
  std::vector<double> scoreOf(count, 0);
  if (topics != nullptr) {
    for (size_t t = 0; t < topics->topics.size(); ++t) {
      for (const TopicDocument& d : topics->topics[t].documents) {
        // A document listed under two topics ends up with the later one.
        topicOf[d.document] = static_cast<long>(t);
        scoreOf[d.document] = d.score;
      }
    }
  }
  std::string out = "id,topic,score\r\n";
  char figures[48];
  for (size_t d = 0; d < count; ++d) {
    AppendField(&out, result.documents[d].id);
    if (topics == nullptr) {
      // Without topics both columns stay empty but present, so the row still has three fields.
      out += ",,\r\n";
      continue;
    }
    snprintf(figures, sizeof figures, ",%ld,%.4f\r\n", topicOf[d], RoundedScore(scoreOf[d]));
    out += figures;
  }
  return out;
}

}  // namespace kelvo_host
