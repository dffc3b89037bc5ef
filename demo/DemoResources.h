// The resources of DemoKelvoCluster: dialog templates 100, 102 and 129, the
// string of the system-menu entry and the program icon.
#ifndef KELVO_DEMO_DEMORESOURCES_H_
#define KELVO_DEMO_DEMORESOURCES_H_

#include "platform/Resources.h"

// The program's resource table.
const platform::ResourceTable& DemoResources();

#endif  // KELVO_DEMO_DEMORESOURCES_H_
