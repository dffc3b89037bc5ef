/*
 * Draws wrapped text and offers the line breaking as a static function, so that a caller can size
 * a control before creating it. Drawing breaks the text afresh each time, at the widget's present
 * width, and keeps no list of lines.
 */
#include "platform/fltk/FltkStaticText.h"

#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

namespace platform {

FltkStaticText::FltkStaticText(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
  box(FL_NO_BOX);
}

void FltkStaticText::SetText(const std::string& utf8) {
  text_ = utf8;
  redraw();
  if (parent() != nullptr) parent()->redraw();  // the background shows through
}

void FltkStaticText::SetFont(Fl_Font font, Fl_Fontsize size) {
  font_ = font;
  size_ = size;
  redraw();
}

// The caller must have set fl_font. Every line feed ends a line, so an empty text gives one empty
// line and "a\n" gives "a" and an empty line.
std::vector<std::string> FltkStaticText::BreakLines(const std::string& utf8, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    // One paragraph [start, end).
    std::size_t lineStart = start;
    std::size_t lastSpace = std::string::npos;  // a space after which a line may end
    std::size_t i = start;
    while (i < end) {
      int length = fl_utf8len1(utf8[i]);
      // A malformed or cut-off sequence counts as one byte, so the scan moves on and stays within
      // the paragraph.
      if (length < 1 || i + static_cast<std::size_t>(length) > end) length = 1;
      const std::size_t next = i + static_cast<std::size_t>(length);
      const double lineWidth =
          fl_width(utf8.data() + lineStart, static_cast<int>(next - lineStart));
      // The second condition leaves at least one character on a line; without it a width below one
      // character would loop forever.
      if (lineWidth > width && i > lineStart) {
        // Within Latin text, break after its last space; else before this character.
        const bool latin = static_cast<unsigned char>(utf8[i]) < 0x80 && utf8[i] != ' ';
        // If the "d" of "ab cd" does not fit, i is 4 and lastSpace 2, so cut is 3: the lines are
        // "ab ", with its space, and "cd".
        std::size_t cut = i;
        if (latin && lastSpace != std::string::npos && lastSpace > lineStart) cut = lastSpace + 1;
        lines.push_back(utf8.substr(lineStart, cut - lineStart));
        lineStart = cut;
        lastSpace = std::string::npos;
        // Characters moved to the new line are scanned again, measured from its start.
        i = cut;
        continue;
      }
      const unsigned char c = static_cast<unsigned char>(utf8[i]);
      if (c == ' ') {
        lastSpace = i;
      } else if (c >= 0x80) {
        lastSpace = std::string::npos;  // a Chinese character ends the Latin run
      }
      i = next;
    }
    lines.push_back(utf8.substr(lineStart, end - lineStart));
    // Steps over the line feed; after the last paragraph this passes the text's size and ends the
    // loop.
    start = end + 1;
  }
  return lines;
}

void FltkStaticText::draw() {
  fl_push_clip(x(), y(), w(), h());
  // Set before BreakLines and fl_height, which measure in the current font.
  fl_font(font_, size_);
  fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
  const int lineHeight = fl_height();
  int baseline = y() + lineHeight - fl_descent();
  for (const std::string& line : BreakLines(text_, w())) {
    if (baseline - lineHeight > y() + h()) break;
    fl_draw(line.data(), static_cast<int>(line.size()), x(), baseline);
    baseline += lineHeight;
  }
  fl_pop_clip();
}

std::string StripMnemonicPrefixes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        // Skips the second '&' of the pair, so "&&&x" becomes "&x".
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace platform
