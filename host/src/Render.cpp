/*
 * Chooses the view for the requested format and returns the whole output as one string. JSON, HTML
 * and CSV are returned straight from the switch; only text and XML look at `gbOutput`, and XML
 * goes on below the switch because its declaration must match the charset. RenderAssignment
 * narrows the formats and otherwise relies on Render.
 */
#include "KelvoHost.hpp"
#include "KelvoOverview.h"
#include "TextEncoding.h"
#include "Views.h"

namespace kelvo_host {

namespace {

constexpr char kGb2312Declaration[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>";
constexpr char kGb18030Declaration[] =
    "<?xml version=\"1.0\" encoding=\"GB18030\" standalone=\"yes\"?>";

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
  // As the library writes it: GB2312, declared GB18030 when a text holds a
  // character that GB2312 lacks.
  const size_t end = xml.find('>') + 1;
  // `end` lies just past the view's own declaration, which is cut off so that one of the two
  // constants can take its place.
  size_t lacking = 0;
  std::string gb = kelvocluster::ConvertCharset(xml.substr(end), "UTF-8", "GB2312", "?", &lacking);
  if (lacking == 0) return kGb2312Declaration + gb;
  // The GB2312 attempt is dropped and the body converted afresh from UTF-8.
  return kGb18030Declaration + kelvocluster::Utf8ToGb(xml.substr(end));
}

}  // namespace kelvo_host

namespace kelvo_host {

std::string RenderAssignment(const Result& result, const Topics& topics, Format format,
                             const ViewOptions& view) {
  if (format == Format::kJson) return AssignmentJsonView(result, topics);
  ViewOptions own = view;
  own.phraseClusters = false;
  // HTML and XML come out as text here, since only JSON and CSV have a form of their own.
  return Render(result, &topics, format == Format::kCsv ? Format::kCsv : Format::kText, own);
}

}  // namespace kelvo_host
