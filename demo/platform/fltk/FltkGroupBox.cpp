/*
 * Paints in layers: the frame, a filled gap for the caption, then the text. The setters only store
 * values and request a redraw.
 */
#include "platform/fltk/FltkGroupBox.h"

#include <FL/fl_draw.H>

namespace platform {

namespace {

constexpr int kCaptionIndent = 8;  // pixels from the left edge to the caption
constexpr int kCaptionPadding = 2;

}  // namespace

FltkGroupBox::FltkGroupBox(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) { box(FL_NO_BOX); }

void FltkGroupBox::SetText(const std::string& utf8) {
  text_ = utf8;
  redraw();
}

void FltkGroupBox::SetFont(Fl_Font font, Fl_Fontsize size) {
  font_ = font;
  size_ = size;
  redraw();
}

void FltkGroupBox::draw() {
  fl_font(font_, size_);
  const int textHeight = fl_height();
  // With a text height of 16, the frame starts 8 pixels down and loses 8 in height, so its bottom
  // edge stays put.
  const int frameTop = y() + textHeight / 2;
  fl_draw_box(FL_ENGRAVED_FRAME, x(), frameTop, w(), h() - (frameTop - y()), FL_BACKGROUND_COLOR);
  if (text_.empty()) return;
  const int textWidth = static_cast<int>(fl_width(text_.data(), static_cast<int>(text_.size())));
  const int left = x() + kCaptionIndent;
  // The parent's colour hides the frame line behind the caption.
  fl_color(parent() != nullptr ? parent()->color() : FL_BACKGROUND_COLOR);
  fl_rectf(left - kCaptionPadding, y(), textWidth + 2 * kCaptionPadding, textHeight);
  fl_color(FL_FOREGROUND_COLOR);
  // fl_draw takes the baseline, hence the descent.
  fl_draw(text_.data(), static_cast<int>(text_.size()), left, y() + textHeight - fl_descent());
}

}  // namespace platform
