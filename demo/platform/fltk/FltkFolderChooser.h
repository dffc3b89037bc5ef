// A folder chooser for FLTK. It starts at the desktop folder (~/Desktop, or
// the home folder without one) and lists the subfolders of the folder being
// browsed: a click puts a folder's path into the edit field, a double click
// opens it, ".." goes up. The edit field takes a typed path, absolute or
// relative to the folder being browsed; Enter in it, or "确定", accepts it.
// Only an existing folder is accepted; "取消", Escape and the close button
// cancel.
#ifndef KELVO_DEMO_PLATFORM_FLTK_FLTKFOLDERCHOOSER_H_
#define KELVO_DEMO_PLATFORM_FLTK_FLTKFOLDERCHOOSER_H_

#include <string>

class Fl_Window;

namespace platform {

// Runs the chooser modally over `owner` with `title` (system code page);
// the caller keeps the interface lock at one level (InterfaceLockKeepOneLevel).
// True with the folder's path (without a trailing separator, except the
// root) when one was accepted.
bool RunFltkFolderChooser(Fl_Window* owner, const std::string& title, std::string& path);

// The folder a typed `text` names when browsing `current`: `text` itself
// when absolute, else `current` joined with it; trailing separators dropped
// (the root stays "/"). Empty for an empty text.
std::string ResolveTypedFolder(const std::string& current, const std::string& text);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKFOLDERCHOOSER_H_
