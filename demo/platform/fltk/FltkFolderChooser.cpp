/*
 * Runs a modal folder picker as a nested event loop inside one call. RunFltkFolderChooser builds
 * the widgets and gives their callbacks the address of one local Chooser. Browse refills the list,
 * SetInput writes the edit field, and Accept reads that field back, so its text, not the
 * highlighted line, decides the outcome. Closing the window in any way just hides it, which ends
 * the loop; the accepted flag then tells success from cancel.
 */
#include "platform/fltk/FltkFolderChooser.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/x.H>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Trace.h"
#include "platform/fltk/FltkFonts.h"
#include "platform/fltk/FltkStaticText.h"
#include "platform/fltk/FltkTexts.h"

namespace platform {

namespace {

constexpr int kPoints = 9;
constexpr int kWidth = 440;
constexpr int kHeight = 380;

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// does not.
bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Avoids a doubled separator at the root: "/" and "usr" give "/usr".
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Expects no trailing separator: "/usr/lib" is cut at 4 to "/usr", while "/usr" is cut at 0 and
// gives "/".
std::string ParentFolder(const std::string& folder) {
  const std::size_t cut = folder.find_last_of('/');
  if (cut == std::string::npos || cut == 0) return "/";
  return folder.substr(0, cut);
}

std::string StartFolder() {
  const char* home = std::getenv("HOME");
  // An unset HOME and an empty one both fall back to the root.
  const std::string homeFolder = home != nullptr && *home != '\0' ? home : "/";
  const std::string desktop = JoinPath(homeFolder, "Desktop");
  if (IsFolder(desktop)) return desktop;
  return IsFolder(homeFolder) ? homeFolder : "/";
}

// The chooser's window, controls and outcome.
struct Chooser {
  Fl_Double_Window* window = nullptr;
  Fl_Hold_Browser* browser = nullptr;
  Fl_Input* input = nullptr;
  std::string current;
  // Line n of the browser is entries[n - 1], so each add to the browser needs a matching push_back
  // here.
  std::vector<std::string> entries;  // paths of the browser's lines
  bool accepted = false;
  std::string result;

  void Browse(const std::string& folder) {
    current = folder;
    entries.clear();
    browser->clear();
    if (current != "/") {
      entries.push_back(ParentFolder(current));
      browser->add("..");
    }
    std::vector<std::string> names;
    // A folder that cannot be opened still becomes current; its list then holds at most the ".."
    // line.
    if (DIR* dir = opendir(current.c_str())) {
      while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        // Drops "." and ".." along with hidden folders; the way up was already added above.
        if (name.empty() || name[0] == '.') continue;
        if (IsFolder(JoinPath(current, name))) names.push_back(name);
      }
      closedir(dir);
    }
    // Sorts by byte value, so "Zoo" comes before "apple"; ".." stays first because it is not in
    // names.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      entries.push_back(JoinPath(current, name));
      // '@' starts a format code in browser lines; "@." ends the codes.
      browser->add(("@." + name).c_str());
    }
    SetInput(current);
  }

  void SetInput(const std::string& text) {
    input->value(text.c_str());
    input->position(static_cast<int>(text.size()), 0);  // all selected: typing replaces it
  }

  // Hides the window even when the text names no folder; accepted then stays false and the run
  // ends as a cancel does.
  void Accept() {
    const std::string folder = ResolveTypedFolder(current, input->value());
    if (IsFolder(folder)) {
      accepted = true;
      result = folder;
    }
    window->hide();
  }
};

}  // namespace

// With current "/usr", "lib//" becomes "/usr/lib" and "///" becomes "/". A ".." inside the text is
// kept for the file system to resolve.
std::string ResolveTypedFolder(const std::string& current, const std::string& text) {
  if (text.empty()) return std::string();
  std::string folder = text[0] == '/' ? text : JoinPath(current, text);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool RunFltkFolderChooser(Fl_Window* owner, const std::string& title, std::string& path) {
  const Fl_Font font = FltkFontForFace("");
  const Fl_Fontsize size = FltkFontSize(kPoints);
  Chooser chooser;
  // Until end(), each widget made with new becomes a child of this window, whose destructor
  // deletes it.
  Fl_Double_Window window(kWidth, kHeight);
  chooser.window = &window;
  const std::string caption = SystemTextToUtf8(title);
  window.copy_label(caption.c_str());
  window.xclass("DemoKelvoCluster");

  auto* prompt = new FltkStaticText(12, 10, kWidth - 24, 36);
  prompt->SetFont(font, size);
  prompt->SetText(caption);

  chooser.browser = new Fl_Hold_Browser(12, 48, kWidth - 24, 230);
  chooser.browser->textfont(font);
  chooser.browser->textsize(size);
  chooser.browser->callback(
      [](Fl_Widget*, void* data) {
        auto* c = static_cast<Chooser*>(data);
        const int line = c->browser->value();
        // value() is 0 when no line is selected, and lines count from 1.
        if (line < 1 || line > static_cast<int>(c->entries.size())) return;
        // A copy, because Browse clears entries.
        const std::string picked = c->entries[static_cast<std::size_t>(line - 1)];
        if (Fl::event_clicks() > 0) {
          c->Browse(picked);
        } else {
          c->SetInput(picked);
        }
      },
      &chooser);

  const std::string folderLabel = SystemTextToUtf8(kFltkTextFolder);
  auto* label = new Fl_Box(12, 290, 60, 24);
  label->copy_label(folderLabel.c_str());
  label->labelfont(font);
  label->labelsize(size);
  label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  chooser.input = new Fl_Input(76, 290, kWidth - 88, 24);
  chooser.input->textfont(font);
  chooser.input->textsize(size);
  // Enter must call back even when the text is unchanged, as after SetInput has filled the field.
  chooser.input->when(FL_WHEN_ENTER_KEY_ALWAYS);
  chooser.input->callback([](Fl_Widget*, void* data) { static_cast<Chooser*>(data)->Accept(); },
                          &chooser);

  const std::string okText = SystemTextToUtf8(kFltkTextOk);
  const std::string cancelText = SystemTextToUtf8(kFltkTextCancel);
  auto* ok = new Fl_Button(kWidth - 196, kHeight - 42, 88, 28);
  ok->copy_label(okText.c_str());
  ok->labelfont(font);
  ok->labelsize(size);
  ok->shortcut(FL_Enter);
  ok->callback([](Fl_Widget*, void* data) { static_cast<Chooser*>(data)->Accept(); }, &chooser);
  auto* cancel = new Fl_Button(kWidth - 100, kHeight - 42, 88, 28);
  cancel->copy_label(cancelText.c_str());
  cancel->labelfont(font);
  cancel->labelsize(size);
  cancel->callback([](Fl_Widget* w, void*) { w->window()->hide(); });
  window.callback([](Fl_Widget* w, void*) { w->hide(); });
  window.end();

  chooser.Browse(StartFolder());
  if (owner != nullptr && owner->shown()) {
    // Centres over the owner: with the owner at x 100 and 640 wide, the window lands at 100 + (640
    // - 440) / 2 = 200.
    window.position(owner->x() + (owner->w() - kWidth) / 2,
                    owner->y() + (owner->h() - kHeight) / 2);
  } else {
    window.position((Fl::w() - kWidth) / 2, (Fl::h() - kHeight) / 2);
  }
  // Must come before show() for the window to open as modal.
  window.set_modal();
  window.show();
  chooser.input->take_focus();
  window.wait_for_expose();
  // The window has an X id only once shown.
  Trace("window chooser shown 0x%lx", static_cast<unsigned long>(fl_xid(&window)));
  while (window.shown()) Fl::wait();
  // On a cancel the caller's path is left untouched.
  if (!chooser.accepted) return false;
  path = chooser.result;
  return true;
}

}  // namespace platform
