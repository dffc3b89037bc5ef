#include "KelvoHost.hpp"
#include "KelvoOverview.h"
#include "TextEncoding.h"
#include "Views.h"

namespace kelvo_host {

namespace {

constexpr char kUtf8Declaration[] = "encoding=\"UTF-8\"";
constexpr char kGbDeclaration[] = "encoding=\"GB18030\"";

}  // namespace

std::string Render(const Result& result, const Topics* topics, Format format,
                   const ViewOptions& view) {
  switch (format) {
    case Format::kJson:
      return JsonView(result, topics);
    case Format::kHtml:
      return kelvo_overview::RenderHtmlReport(JsonView(result, topics), view.title);
    case Format::kCsv:
      return CsvView(result, topics);
    case Format::kText: {
      const std::string text = TextView(result, topics, view);
      return view.gbOutput ? kelvocluster::Utf8ToGb(text) : text;
    }
    case Format::kXml:
      break;
  }
  std::string xml = XmlView(result);
  if (!view.gbOutput) return xml;
  const size_t at = xml.find(kUtf8Declaration);
  xml.replace(at, sizeof kUtf8Declaration - 1, kGbDeclaration);
  return kelvocluster::Utf8ToGb(xml);
}

}  // namespace kelvo_host
