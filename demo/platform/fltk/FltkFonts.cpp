#include "platform/fltk/FltkFonts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace platform {

namespace {

// FLTK's Xft font names start with a style letter: ' ' is regular.
constexpr char kFltkFontName[] = " WenQuanYi Micro Hei";
constexpr Fl_Font kChineseFont = FL_FREE_FONT;
constexpr char kLatinLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

const char* const kFltkChineseFontFamily = kFltkFontName + 1;

void RegisterFltkFonts() {
  Fl::set_font(kChineseFont, kFltkFontName);
  // FLTK's own widgets (menus, scroll bars) use the same font.
  Fl::set_font(FL_HELVETICA, kFltkFontName);
}

Fl_Font FltkFontForFace(const char* /*face*/) { return kChineseFont; }

Fl_Fontsize FltkFontSize(int points) {
  return static_cast<Fl_Fontsize>(PointsToPixels(points, kFltkScreenDpi));
}

FontBaseUnits MeasureFltkBaseUnits(Fl_Font font, Fl_Fontsize size) {
  fl_font(font, size);
  FontBaseUnits units;
  units.averageCharWidth =
      AverageCharWidth(static_cast<int>(fl_width(kLatinLetters, sizeof kLatinLetters - 1) + 0.5));
  units.charHeight = fl_height();
  if (units.averageCharWidth <= 0) units.averageCharWidth = 1;
  if (units.charHeight <= 0) units.charHeight = 1;
  return units;
}

}  // namespace platform
