/*
 * Collects menu entries in the order of the calls; a separator keeps command 0 and an empty text.
 */
#include "platform/SystemMenu.h"

namespace platform {

void SystemMenu::AppendSeparator() {
  SystemMenuEntry entry;
  entry.separator = true;
  entries_.push_back(entry);
}

void SystemMenu::AppendEntry(unsigned command, const std::string& text) {
  SystemMenuEntry entry;
  entry.command = command;
  entry.text = text;
  entries_.push_back(entry);
}

}  // namespace platform
