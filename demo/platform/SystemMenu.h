// The system menu of a dialog window: the entries a program appends to it,
// each with a system command that the dialog's OnSysCommand receives when
// the user picks it. Where the window manager owns the real window menu, the
// backend offers these entries in a menu of its own (see the backend).
#ifndef KELVO_DEMO_PLATFORM_SYSTEMMENU_H_
#define KELVO_DEMO_PLATFORM_SYSTEMMENU_H_

#include <string>
#include <vector>

namespace platform {

// System commands the platform itself knows.
constexpr unsigned kSysCommandMask = 0xFFF0;  // the low four bits are the system's own
constexpr unsigned kScClose = 0xF060;         // the caption's close button

struct SystemMenuEntry {
  bool separator = false;  // a dividing line; no command
  unsigned command = 0;    // system command sent when picked
  std::string text;        // system code page; '&' marks the mnemonic
};

class SystemMenu {
 public:
  // Appends a dividing line.
  void AppendSeparator();
  // Appends an entry that sends `command`.
  void AppendEntry(unsigned command, const std::string& text);
  // The entries in order.
  const std::vector<SystemMenuEntry>& Entries() const { return entries_; }

 private:
  std::vector<SystemMenuEntry> entries_;
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_SYSTEMMENU_H_
