// The application object of DemoKelvoCluster: runs the main dialog as the
// program's only window and ends the program when it closes.
#ifndef KELVO_DEMO_DEMOKELVOCLUSTERAPP_H_
#define KELVO_DEMO_DEMOKELVOCLUSTERAPP_H_

#include "platform/Platform.h"

class CDemoKelvoClusterApp : public platform::Application {
 public:
  // Registers the program's name and resources.
  CDemoKelvoClusterApp();

  // Registers the control classes, finds the lexicon (FindLexicon) and
  // enters its working directory (LexiconWorkdir), runs the main dialog
  // modally and returns false once it has ended, whatever its result, so
  // that the program ends.
  bool InitInstance() override;
};

#endif  // KELVO_DEMO_DEMOKELVOCLUSTERAPP_H_
