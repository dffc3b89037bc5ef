/*
 * Opens the forum address first, then lets the base class finish.
 */
#include "ShowDialog.h"

#include "DemoSettings.h"

void cShowDialog::OnOK() {
  platform::OpenWebAddress(KELVO_SUPPORT_FORUM_WEB_ADDRESS);
  platform::Dialog::OnOK();
}
