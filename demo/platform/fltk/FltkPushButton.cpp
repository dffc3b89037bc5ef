/*
 * Extends Fl_Button so that either Enter key runs the callback of the focused button, and draws a
 * default button's outline over the normal picture.
 */
#include "platform/fltk/FltkPushButton.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace platform {

FltkPushButton::FltkPushButton(int x, int y, int w, int h, int commandId, bool isDefault)
    : Fl_Button(x, y, w, h), commandId_(commandId), isDefault_(isDefault) {}

int FltkPushButton::handle(int event) {
  if (event == FL_KEYBOARD && Fl::focus() == this &&
      (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    do_callback();
    // Returning 1 marks the key as used, so FLTK does not offer it elsewhere.
    return 1;
  }
  return Fl_Button::handle(event);
}

void FltkPushButton::draw() {
  Fl_Button::draw();
  if (isDefault_) {
    fl_color(FL_FOREGROUND_COLOR);
    fl_rect(x(), y(), w(), h());
  }
}

}  // namespace platform
