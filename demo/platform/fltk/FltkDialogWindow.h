// The FLTK window of one dialog: a fixed-size double-buffered window with
// the template's controls, placed and sized from dialog units measured in
// the template's font. Escape sends the cancel command, the close button
// the close system command; Enter presses the focused button, or else the
// first default push button. The system menu's entries, which X11 window
// managers do not show, open as a pop-up menu on a right click anywhere in
// the dialog or on Alt+Space.
#ifndef KELVO_DEMO_PLATFORM_FLTK_FLTKDIALOGWINDOW_H_
#define KELVO_DEMO_PLATFORM_FLTK_FLTKDIALOGWINDOW_H_

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/DialogUnits.h"
#include "platform/DialogWindow.h"
#include "platform/Resources.h"

class Fl_Double_Window;
class Fl_Window;
class Fl_Text_Buffer;
class Fl_Widget;

namespace platform {

class Dialog;

class FltkDialogWindow final : public DialogWindow {
 public:
  // Builds the window and its controls for `dialog` from `dialogTemplate`;
  // `owner` is the owning dialog's window or nullptr. `interfaceThread` is
  // the thread that runs the event loop.
  FltkDialogWindow(Dialog& dialog, const DialogTemplate& dialogTemplate, FltkDialogWindow* owner,
                   std::thread::id interfaceThread);
  ~FltkDialogWindow() override;

  void SetItemText(int id, const std::string& text) override;
  bool GetEditedText(int id, std::string& text) override;
  void SetProgressPos(int id, int position) override;
  void SetTimer(unsigned timerId, unsigned milliseconds) override;
  void SetIcon(const IconResource* icon, bool big) override;
  bool IsIconic() const override;
  void GetClientSize(int& width, int& height) const override;
  void EraseBackground() override;
  void DrawIcon(int x, int y, const IconResource* icon) override;
  void DefaultPaint() override;
  void Close() override;

  // Places the window (centred over its owner, or on the screen), shows it
  // as a modal window and reports it in the trace.
  void Show();
  // True while the window is shown.
  bool IsShown() const;
  // The FLTK window, to own other windows.
  Fl_Window* NativeWindow() const;

 private:
  class Frame;   // the FLTK window
  struct Item;   // one control
  struct Timer;  // one running timer

  // Makes the widget of `control` inside the frame.
  void BuildControl(const ControlTemplate& control);
  // The control with command / item id `id`, or nullptr.
  Item* FindItem(int id);
  // Wakes the event loop after a change made from another thread.
  void WakeInterfaceThread() const;
  // Escape (the cancel command) or the close button (kScClose).
  void OnFrameCallback();
  // Pops up the system menu's entries at x, y; false when there are none.
  bool PopupSystemMenu(int x, int y);
  static void OnButton(Fl_Widget* widget, void* data);
  static void OnTimer(void* data);

  Dialog& dialog_;                                        // the dialog this window shows
  const DialogTemplate& template_;                        // what it was built from
  FltkDialogWindow* owner_;                               // the owner's window, or nullptr
  std::thread::id interfaceThread_;                       // the thread of the event loop
  FontBaseUnits base_{};                                  // of the template font
  int fontFace_ = 0;                                      // FLTK font of the template font
  int fontSize_ = 12;                                     // its size, pixels
  std::unique_ptr<Frame> frame_;                          // owns every widget
  std::vector<std::unique_ptr<Fl_Text_Buffer>> buffers_;  // of multi-line edit boxes
  std::vector<Item> items_;                               // the controls in template order
  std::map<unsigned, std::unique_ptr<Timer>> timers_;     // by timer id
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKDIALOGWINDOW_H_
