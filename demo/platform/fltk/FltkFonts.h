// Fonts of the FLTK backend. Every template font face is drawn with one
// Chinese font (WenQuanYi Micro Hei through Xft), at the template's point
// size on a 96 dpi screen, so that GB2312 captions show as Chinese text.
#ifndef KELVO_DEMO_PLATFORM_FLTK_FLTKFONTS_H_
#define KELVO_DEMO_PLATFORM_FLTK_FLTKFONTS_H_

#include <FL/Enumerations.H>

#include "platform/DialogUnits.h"

namespace platform {

// The font family that stands in for every template face.
extern const char* const kFltkChineseFontFamily;  // "WenQuanYi Micro Hei"
// Dots per inch assumed for point sizes.
constexpr int kFltkScreenDpi = 96;

// Registers the Chinese font with FLTK; call once after the display opened.
void RegisterFltkFonts();
// The FLTK font for template face `face` (system code page).
Fl_Font FltkFontForFace(const char* face);
// The FLTK size for a template font of `points`.
Fl_Fontsize FltkFontSize(int points);
// The base units of a font, measured with FLTK (needs the display).
FontBaseUnits MeasureFltkBaseUnits(Fl_Font font, Fl_Fontsize size);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKFONTS_H_
