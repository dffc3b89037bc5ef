// A push button for FLTK that sends its command id to its dialog. A
// default push button has a dark outline. Space, or Enter, presses the
// button that has the focus.
#ifndef KELVO_DEMO_PLATFORM_FLTK_FLTKPUSHBUTTON_H_
#define KELVO_DEMO_PLATFORM_FLTK_FLTKPUSHBUTTON_H_

#include <FL/Fl_Button.H>

namespace platform {

class FltkPushButton : public Fl_Button {
 public:
  FltkPushButton(int x, int y, int w, int h, int commandId, bool isDefault);

  int CommandId() const { return commandId_; }   // sent when pressed
  bool IsDefault() const { return isDefault_; }  // drawn as a default button

  // Enter on the focused button presses it; the rest as Fl_Button.
  int handle(int event) override;

 protected:
  void draw() override;

 private:
  int commandId_;   // command sent to the dialog
  bool isDefault_;  // a default push button
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKPUSHBUTTON_H_
