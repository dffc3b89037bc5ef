// Services of the desktop shell: choosing a folder, and opening a web
// address with the desktop's default program.
#ifndef KELVO_DEMO_PLATFORM_SHELL_H_
#define KELVO_DEMO_PLATFORM_SHELL_H_

#include <cstddef>
#include <string>

namespace platform {

class Dialog;

// A modal folder chooser owned by `owner`, rooted at the desktop, titled
// `title` (system code page), with BrowseFlags `flags`. True with the chosen
// folder's path in `path` when one was chosen and its path fits a buffer of
// `capacity` bytes with its terminating NUL; false when the chooser was
// cancelled or gave no file-system path (`path` is then unchanged).
bool BrowseForFolder(Dialog* owner, const std::string& title, unsigned flags, std::string& path,
                     std::size_t capacity);

// The program that opens addresses on this desktop (found on the PATH).
extern const char* const kWebOpenerProgram;

// Asks the desktop to open `address` with its default program, in a normal
// window, and returns at once; whether that worked is not reported. The
// address is passed as one argument, never through a shell.
void OpenWebAddress(const std::string& address);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_SHELL_H_
