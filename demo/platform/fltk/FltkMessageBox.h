// A message box for FLTK: the caption, the text and one "确定" button;
// Enter, Space, Escape and the close button all end it.
#ifndef KELVO_DEMO_PLATFORM_FLTK_FLTKMESSAGEBOX_H_
#define KELVO_DEMO_PLATFORM_FLTK_FLTKMESSAGEBOX_H_

#include <string>

class Fl_Window;

namespace platform {

// Shows the box modally, centred over `owner` (or the screen), until the
// user ends it; texts in the system code page. The caller keeps the
// interface lock at one level (InterfaceLockKeepOneLevel). Returns kIdOk.
int RunFltkMessageBox(Fl_Window* owner, const std::string& text, const std::string& caption);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKMESSAGEBOX_H_
