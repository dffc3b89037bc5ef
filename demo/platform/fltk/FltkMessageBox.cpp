/*
 * Builds a one-button modal box and stays in it until the window is hidden. The message is
 * measured first, and the label, button and window sizes all follow from that measurement. Text
 * and caption arrive in the system code page and are converted to UTF-8 for FLTK. The label gets
 * the same font and size as the measuring, so it breaks its lines as they were counted here.
 */
#include "platform/fltk/FltkMessageBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>

#include "platform/Backend.h"
#include "platform/CodePage.h"
#include "platform/Trace.h"
#include "platform/fltk/FltkFonts.h"
#include "platform/fltk/FltkStaticText.h"
#include "platform/fltk/FltkTexts.h"

namespace platform {

namespace {

constexpr int kMessagePoints = 9;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kMinTextWidth = 180;
constexpr int kMaxTextWidth = 480;

}  // namespace

int RunFltkMessageBox(Fl_Window* owner, const std::string& text, const std::string& caption) {
  const Fl_Font font = FltkFontForFace("");
  const Fl_Fontsize size = FltkFontSize(kMessagePoints);
  const std::string message = SystemTextToUtf8(text);
  // BreakLines, fl_width and fl_height all measure in the current font, so it is set before any of
  // them.
  fl_font(font, size);
  int longest = 0;
  for (const std::string& line : FltkStaticText::BreakLines(message, kMaxTextWidth)) {
    longest =
        std::max(longest, static_cast<int>(fl_width(line.data(), static_cast<int>(line.size()))));
  }
  // A longest line of 300 pixels gives 304, one of 100 gives 180 and one of 479 gives 480.
  const int textWidth = std::clamp(longest + 4, kMinTextWidth, kMaxTextWidth);
  // Counted at the final width, the one the label breaks at when it draws, so the height fits the
  // drawn lines.
  const int lines = static_cast<int>(FltkStaticText::BreakLines(message, textWidth).size());
  const int textHeight = lines * fl_height();
  const int width = textWidth + 2 * kMargin;
  // Two lines of 15 pixels give 16 + 30 + 16 + 26 + 16 = 104.
  const int height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;

  Fl_Double_Window window(width, height);
  const std::string title = SystemTextToUtf8(caption);
  window.copy_label(title.c_str());
  window.xclass("DemoKelvoCluster");
  // Widgets made before window.end() become children of the window, which deletes them when it
  // goes out of scope.
  auto* label = new FltkStaticText(kMargin, kMargin, textWidth, textHeight);
  label->SetFont(font, size);
  label->SetText(message);
  const std::string okText = SystemTextToUtf8(kFltkTextOk);
  auto* ok = new Fl_Button((width - kButtonWidth) / 2, height - kMargin - kButtonHeight,
                           kButtonWidth, kButtonHeight);
  ok->copy_label(okText.c_str());
  ok->labelfont(font);
  ok->labelsize(size);
  ok->shortcut(FL_Enter);
  // Hiding the window is what ends the wait loop below; nothing is deleted inside the callback.
  ok->callback([](Fl_Widget* w, void*) { w->window()->hide(); });
  window.callback([](Fl_Widget* w, void*) { w->hide(); });
  window.end();
  if (owner != nullptr && owner->shown()) {
    window.position(owner->x() + (owner->w() - width) / 2, owner->y() + (owner->h() - height) / 2);
  } else {
    window.position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
  }
  window.set_modal();
  window.show();
  window.wait_for_expose();
  Trace("window messagebox shown 0x%lx", static_cast<unsigned long>(fl_xid(&window)));
  while (window.shown()) Fl::wait();
  Trace("window messagebox closed");
  return kIdOk;
}

}  // namespace platform
