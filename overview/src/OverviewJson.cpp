// The "overview" object of the JSON result, written by hand so that the
// figures are the same bytes on every platform.
#include <cstdio>
#include <string>

#include "base/GbToUtf8.h"
#include "KelvoOverview.h"

namespace kelvo_overview {

namespace {

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
void AppendString(const std::string& text, std::string* out) {
  *out += '"';
  for (const char c : text) {
    // Where char is signed, bytes of multi-byte UTF-8 are negative and would pass for control
    // characters in the comparison below.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      *out += escape;
    } else {
      *out += c;
    }
  }
  *out += '"';
}

// A score of 0..1 with four decimals, without the locale's decimal point.
void AppendScore(double score, std::string* out) {
  // Adding a half before the cut rounds to the nearest: 0.87656 gives 8766 and prints as 0.8766.
  long tenThousandths = static_cast<long>(score * 10000 + 0.5);
  if (tenThousandths < 0) tenThousandths = 0;
  // Keeps the figure within 0..1, so the longest output is six characters and fits the buffer
  // below.
  if (tenThousandths > 10000) tenThousandths = 10000;
  char text[16];
  std::snprintf(text, sizeof text, "%ld.%04ld", tenThousandths / 10000, tenThousandths % 10000);
  *out += text;
}

}  // namespace

std::string FormatOverviewJson(const Result& result, const std::vector<std::string>* signatures) {
  std::string out = "{\"topicCount\": " + std::to_string(result.topics.size()) + ", \"topics\": [";
  for (size_t t = 0; t < result.topics.size(); ++t) {
    const Topic& topic = result.topics[t];
    if (t > 0) out += ", ";
    // The id is the topic's position in the result, so it follows the order of result.topics.
    out += "{\"id\": " + std::to_string(t) + ", \"label\": [";
    for (size_t i = 0; i < topic.label.size(); ++i) {
      if (i > 0) out += ", ";
      // Labels are GB and are converted here; signatures further down are written as given, only
      // escaped.
      AppendString(kelvo::GbToUtf8(topic.label[i]), &out);
    }
    out += "], \"score\": ";
    AppendScore(topic.score, &out);
    out += ", \"size\": " + std::to_string(topic.documents.size()) + ", \"clusters\": [";
    for (size_t i = 0; i < topic.clusters.size(); ++i) {
      if (i > 0) out += ", ";
      out += std::to_string(topic.clusters[i]);
    }
    out += "], \"documents\": [";
    for (size_t i = 0; i < topic.documents.size(); ++i) {
      const TopicDocument& d = topic.documents[i];
      if (i > 0) out += ", ";
      // A document beyond the signatures falls back to its index under another key, so one list
      // can hold both "signature" and "document" entries.
      if (signatures != nullptr && d.document < signatures->size()) {
        out += "{\"signature\": ";
        AppendString((*signatures)[d.document], &out);
      } else {
        out += "{\"document\": " + std::to_string(d.document);
      }
      out += ", \"score\": ";
      AppendScore(d.score, &out);
      out += "}";
    }
    out += "]}";
  }
  out += "], \"other\": {\"size\": " + std::to_string(result.other.size()) + ", \"documents\": [";
  for (size_t i = 0; i < result.other.size(); ++i) {
    if (i > 0) out += ", ";
    // Documents in Other have no score, so each is a bare value: a string for a signature, a
    // number for an index.
    if (signatures != nullptr && result.other[i] < signatures->size()) {
      AppendString((*signatures)[result.other[i]], &out);
    } else {
      out += std::to_string(result.other[i]);
    }
  }
  out += "]}}";
  return out;
}

}  // namespace kelvo_overview
