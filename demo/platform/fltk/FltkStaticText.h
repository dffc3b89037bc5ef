// A static text control for FLTK: left-aligned UTF-8 text from the top,
// with lines broken at the control's width between any two characters (as
// Chinese text is broken) or, within a run of Latin text, at its last space.
// Line feeds start new lines. Its background is not painted.
#ifndef KELVO_DEMO_PLATFORM_FLTK_FLTKSTATICTEXT_H_
#define KELVO_DEMO_PLATFORM_FLTK_FLTKSTATICTEXT_H_

#include <FL/Fl_Widget.H>

#include <string>
#include <vector>

namespace platform {

class FltkStaticText : public Fl_Widget {
 public:
  FltkStaticText(int x, int y, int w, int h);

  // The text (UTF-8), font and size.
  void SetText(const std::string& utf8);
  const std::string& Text() const { return text_; }
  void SetFont(Fl_Font font, Fl_Fontsize size);

  // The lines `utf8` breaks into at `width` pixels in the current fl_font.
  static std::vector<std::string> BreakLines(const std::string& utf8, int width);

 protected:
  void draw() override;  // the broken lines from the top left

 private:
  std::string text_;             // UTF-8
  Fl_Font font_ = FL_HELVETICA;  // drawing font
  Fl_Fontsize size_ = 12;        // its size, pixels
};

// A text with Windows mnemonic prefixes for display: "&&" becomes "&", any
// other '&' is dropped.
std::string StripMnemonicPrefixes(const std::string& text);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKSTATICTEXT_H_
