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
  class Frame;
  struct Item;
  struct Timer;

  void BuildControl(const ControlTemplate& control);
  Item* FindItem(int id);
  void WakeInterfaceThread() const;
  void OnFrameCallback();
  bool PopupSystemMenu(int x, int y);
  static void OnButton(Fl_Widget* widget, void* data);
  static void OnTimer(void* data);

  Dialog& dialog_;
  const DialogTemplate& template_;
  FltkDialogWindow* owner_;
  std::thread::id interfaceThread_;
  FontBaseUnits base_{};
  int fontFace_ = 0;
  int fontSize_ = 12;
  std::unique_ptr<Frame> frame_;
  std::vector<std::unique_ptr<Fl_Text_Buffer>> buffers_;  // of multi-line edit boxes
  std::vector<Item> items_;
  std::map<unsigned, std::unique_ptr<Timer>> timers_;
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKDIALOGWINDOW_H_
