// The self-contained report page: the report's script and styles (embedded
// at build time from overview/report/) and the JSON, in one HTML text.
#include <string>

#include "KelvoOverview.h"

namespace kelvo_overview {

// The bytes of overview/report/report.js and report.css, NUL-terminated.
extern const unsigned char kReportScript[];
extern const unsigned char kReportStyle[];

namespace {

// Text for HTML element content.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// JSON that may stand inside a <script> element: every "<" (which JSON has
// only inside strings) written as \u003c, so no "</script>" or "<!--" ends it.
std::string JsonForScript(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (const char c : json) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string RenderHtmlReport(const std::string& json, const std::string& title) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"zh\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  page += EscapeHtml(title);
  page += "</title>\n<style>\n";
  page += reinterpret_cast<const char*>(kReportStyle);
  page += "</style>\n</head>\n<body>\n<h1 class=\"kelvo-title\">";
  page += EscapeHtml(title);
  page +=
      "</h1>\n<div id=\"kelvo-report\"></div>\n"
      "<script type=\"application/json\" id=\"kelvo-data\">";
  page += JsonForScript(json);
  page += "</script>\n<script>\n";
  page += reinterpret_cast<const char*>(kReportScript);
  page += "</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace kelvo_overview
