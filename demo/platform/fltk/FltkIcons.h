// Images of icon resources for FLTK, made once per resource from its XPM
// lines and kept for the life of the program.
#ifndef KELVO_DEMO_PLATFORM_FLTK_FLTKICONS_H_
#define KELVO_DEMO_PLATFORM_FLTK_FLTKICONS_H_

#include <FL/Fl_RGB_Image.H>

#include "platform/Resources.h"

namespace platform {

// The image of `icon`, or nullptr for no icon. Interface thread only.
Fl_RGB_Image* FltkIconImage(const IconResource* icon);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKICONS_H_
