// The one application object of DemoKelvoCluster; the platform's program
// entry runs it.
#include "DemoKelvoClusterApp.h"

CDemoKelvoClusterApp theApp;
