// Registration of the control classes that dialogs use (progress bars
// among them) before the first dialog is made.
#ifndef KELVO_DEMO_PLATFORM_COMMONCONTROLS_H_
#define KELVO_DEMO_PLATFORM_COMMONCONTROLS_H_

namespace platform {

// What to register: the size of this structure and the class sets.
struct CommonControlsInit {
  unsigned size;      // sizeof(CommonControlsInit)
  unsigned classSet;  // kWin95Classes (Backend.h) for the classic set
};

// Registers the classes; true when done.
bool InitCommonControls(const CommonControlsInit& init);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_COMMONCONTROLS_H_
