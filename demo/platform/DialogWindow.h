// What a backend's window does for one dialog (see Dialog). A backend makes
// one per DoModal from the dialog's template and destroys it when the dialog
// ends. Every member is called with the interface lock held; texts are in the
// system code page.
#ifndef KELVO_DEMO_PLATFORM_DIALOGWINDOW_H_
#define KELVO_DEMO_PLATFORM_DIALOGWINDOW_H_

#include <string>

#include "platform/Resources.h"

namespace platform {

class DialogWindow {
 public:
  virtual ~DialogWindow() = default;

  // Shows `text` in control `id` (an edit box or a label).
  virtual void SetItemText(int id, const std::string& text) = 0;
  // True, with the control's text, when the user changed control `id` since
  // the program last set it; false when it still shows what was set.
  virtual bool GetEditedText(int id, std::string& text) = 0;
  // Moves progress bar `id` to `position` (0 to 100).
  virtual void SetProgressPos(int id, int position) = 0;
  // Starts (or restarts) timer `timerId`: every `milliseconds` the backend
  // calls the dialog's OnTimerEvent on the interface thread, until the
  // window is destroyed.
  virtual void SetTimer(unsigned timerId, unsigned milliseconds) = 0;
  // The window's large or small icon.
  virtual void SetIcon(const IconResource* icon, bool big) = 0;

  // Painting, valid while the dialog's OnPaint runs.
  virtual bool IsIconic() const = 0;
  virtual void GetClientSize(int& width, int& height) const = 0;
  virtual void EraseBackground() = 0;
  virtual void DrawIcon(int x, int y, const IconResource* icon) = 0;
  virtual void DefaultPaint() = 0;

  // Hides the window; the modal loop that runs it returns.
  virtual void Close() = 0;
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_DIALOGWINDOW_H_
