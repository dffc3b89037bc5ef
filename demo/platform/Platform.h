// The platform layer of the demonstration program: everything the dialog
// code asks of the operating system and the window system, and nothing
// else. The dialog code includes only this header. Backends live beside it
// (fltk/ for X11 through FLTK); the operating-system services are in posix/.
#ifndef KELVO_DEMO_PLATFORM_PLATFORM_H_
#define KELVO_DEMO_PLATFORM_PLATFORM_H_

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/CommonControls.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/FileListing.h"
#include "platform/InterfaceLock.h"
#include "platform/PathSeparator.h"
#include "platform/ProgramPlace.h"
#include "platform/Resources.h"
#include "platform/Shell.h"
#include "platform/SystemMenu.h"
#include "platform/ThreadStart.h"

#endif  // KELVO_DEMO_PLATFORM_PLATFORM_H_
