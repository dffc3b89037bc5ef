// A group box for FLTK: an engraved frame with its caption at the top left,
// the frame's top line running through the middle of the caption.
#ifndef KELVO_DEMO_PLATFORM_FLTK_FLTKGROUPBOX_H_
#define KELVO_DEMO_PLATFORM_FLTK_FLTKGROUPBOX_H_

#include <FL/Fl_Widget.H>

#include <string>

namespace platform {

class FltkGroupBox : public Fl_Widget {
 public:
  FltkGroupBox(int x, int y, int w, int h);

  // The caption (UTF-8), font and size.
  void SetText(const std::string& utf8);
  void SetFont(Fl_Font font, Fl_Fontsize size);

 protected:
  void draw() override;  // the frame, then the caption over its top line

 private:
  std::string text_;             // UTF-8
  Fl_Font font_ = FL_HELVETICA;  // drawing font
  Fl_Fontsize size_ = 12;        // its size, pixels
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKGROUPBOX_H_
