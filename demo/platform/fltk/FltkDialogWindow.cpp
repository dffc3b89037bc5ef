/*
 * Builds an FLTK window from a dialog template and links it with its Dialog: clicks, menu picks,
 * close requests, timers and painting go to the dialog, and the dialog's calls change widgets
 * found by control id. Pixel sizes come from the measured template font, so that is set up first.
 * Each item keeps the text the program last set, which is how user edits are detected. Setters may
 * run on another thread under the interface lock and then wake the interface thread.
 */
#include "platform/fltk/FltkDialogWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdint>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/CodePage.h"
#include "platform/Dialog.h"
#include "platform/SystemMenu.h"
#include "platform/Trace.h"
#include "platform/fltk/FltkFonts.h"
#include "platform/fltk/FltkGroupBox.h"
#include "platform/fltk/FltkIcons.h"
#include "platform/fltk/FltkPushButton.h"
#include "platform/fltk/FltkStaticText.h"

namespace platform {

namespace {

constexpr Fl_Color kProgressColor = 0x3070C000;  // the bar's blue

// A system-code-page text for a multi-line edit box: UTF-8, and the carriage
// returns before a line feed dropped (the box breaks lines at line feeds).
std::string MultiLineDisplayText(const std::string& text) {
  const std::string utf8 = SystemTextToUtf8(text);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      // Looks past the whole run of carriage returns: "a\r\r\nb" becomes "a\nb", while "a\rb"
      // keeps its carriage return because no line feed follows.
      std::size_t j = i;
      while (j < utf8.size() && utf8[j] == '\r') ++j;
      if (j < utf8.size() && utf8[j] == '\n') {
        i = j - 1;  // skip the run; the line feed follows
        continue;
      }
    }
    out += utf8[i];
  }
  return out;
}

// A multi-line edit box's text for the program: line feeds become CR LF.
std::string MultiLineProgramText(const std::string& utf8) {
  std::string out;
  // Room for one added carriage return per 16 bytes; a text with shorter lines just makes the
  // string grow.
  out.reserve(utf8.size() + utf8.size() / 16);
  for (char c : utf8) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// The FLTK window itself; hands events and painting to its FltkDialogWindow.
class FltkDialogWindow::Frame : public Fl_Double_Window {
 public:
  Frame(FltkDialogWindow& owner, int width, int height)
      : Fl_Double_Window(width, height), owner_(owner) {}

  int handle(int event) override {
    // Tested before the base class passes the event to the controls, so a right click opens the
    // menu even over an edit box. When the dialog has no menu entries, PopupSystemMenu returns
    // false and the event takes its normal way.
    if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE &&
        owner_.PopupSystemMenu(Fl::event_x(), Fl::event_y())) {
      return 1;
    }
    // Alt+Space can arrive as a keystroke passed up from the focused control or as a shortcut that
    // nothing else took; the menu then opens at the window's top left corner.
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == ' ' &&
        Fl::event_state(FL_ALT) && owner_.PopupSystemMenu(0, 0)) {
      return 1;
    }
    return Fl_Double_Window::handle(event);
  }

  // FLTK calls this to repaint; the dialog decides what is drawn and reaches the controls through
  // DefaultPaint.
  void draw() override { owner_.dialog_.OnPaint(); }
  // Names the base class on purpose: a call to the virtual draw from within OnPaint would enter
  // OnPaint again without end.
  void DrawDefault() { Fl_Double_Window::draw(); }

 private:
  FltkDialogWindow& owner_;
};

// One control of the window.
struct FltkDialogWindow::Item {
  int id;
  ControlKind kind;
  // ControlStyle bits, kept because SetItemText needs kStyleNoPrefix again for labels.
  unsigned style;
  Fl_Widget* widget;       // owned by the frame
  Fl_Text_Buffer* buffer;  // multi-line edit boxes only
  std::string shown;       // the UTF-8 text the program last put there
};

// A running timer: what OnTimer needs.
struct FltkDialogWindow::Timer {
  FltkDialogWindow* window;
  unsigned id;
  double seconds;
};

FltkDialogWindow::FltkDialogWindow(Dialog& dialog, const DialogTemplate& dialogTemplate,
                                   FltkDialogWindow* owner, std::thread::id interfaceThread)
    : dialog_(dialog), template_(dialogTemplate), owner_(owner), interfaceThread_(interfaceThread) {
  fontFace_ = FltkFontForFace(dialogTemplate.fontFace);
  fontSize_ = FltkFontSize(dialogTemplate.pointSize);
  // Needed before any size is computed: with a base of 8 by 16, a client area of 200 by 100 dialog
  // units becomes 400 by 200 pixels.
  base_ = MeasureFltkBaseUnits(fontFace_, fontSize_);
  const PixelRect client = DialogRectToPixels(0, 0, dialogTemplate.cx, dialogTemplate.cy, base_);
  frame_ = std::make_unique<Frame>(*this, client.width, client.height);
  frame_->copy_label(SystemTextToUtf8(dialogTemplate.caption).c_str());
  // The window class takes effect when the X window is created, so it has to be set before Show.
  frame_->xclass("DemoKelvoCluster");
  frame_->labelfont(fontFace_);
  frame_->labelsize(fontSize_);
  // Equal minimum and maximum sizes keep the user from resizing the window.
  frame_->size_range(client.width, client.height, client.width, client.height);
  frame_->border((dialogTemplate.style & kDialogCaption) != 0);
  frame_->callback(
      [](Fl_Widget*, void* data) { static_cast<FltkDialogWindow*>(data)->OnFrameCallback(); },
      this);
  items_.reserve(dialogTemplate.controlCount);
  // Widgets created between begin and end become children of the frame, which deletes them with
  // itself.
  frame_->begin();
  for (std::size_t i = 0; i < dialogTemplate.controlCount; ++i) {
    BuildControl(dialogTemplate.controls[i]);
  }
  frame_->end();
  Trace("window %d base %d %d size %d %d", template_.id, base_.averageCharWidth, base_.charHeight,
        client.width, client.height);
}

// The order matters. Timeouts are removed first, as FLTK holds raw pointers to the Timer objects.
// The frame then deletes its widgets, and the buffers go last because a text editor unregisters
// its callbacks from its buffer when it is destroyed.
FltkDialogWindow::~FltkDialogWindow() {
  for (auto& entry : timers_) Fl::remove_timeout(OnTimer, entry.second.get());
  timers_.clear();
  if (frame_) frame_->hide();
  frame_.reset();
  buffers_.clear();
}

void FltkDialogWindow::BuildControl(const ControlTemplate& control) {
  const PixelRect r = DialogRectToPixels(control.x, control.y, control.cx, control.cy, base_);
  const std::string text = control.text != nullptr ? control.text : "";
  Item item{control.id, control.kind, control.style, nullptr, nullptr, std::string()};
  switch (control.kind) {
    case ControlKind::kStaticText: {
      auto* label = new FltkStaticText(r.x, r.y, r.width, r.height);
      label->SetFont(fontFace_, fontSize_);
      // The '&' marks are stripped while the text is still in the system code page, and converted
      // to UTF-8 afterwards; kStyleNoPrefix keeps them as plain characters.
      item.shown = SystemTextToUtf8(
          (control.style & kStyleNoPrefix) != 0 ? text : StripMnemonicPrefixes(text));
      label->SetText(item.shown);
      item.widget = label;
      break;
    }
    case ControlKind::kIcon: {
      // An icon control takes the size of its icon.
      const Application* app = Application::Current();
      Fl_RGB_Image* image = FltkIconImage(app != nullptr ? app->LoadIcon(control.iconId) : nullptr);
      // Without an image the box falls back to the template's size and draws nothing.
      auto* box = new Fl_Box(r.x, r.y, image != nullptr ? image->w() : r.width,
                             image != nullptr ? image->h() : r.height);
      box->box(FL_NO_BOX);
      box->image(image);
      item.widget = box;
      break;
    }
    case ControlKind::kGroupBox: {
      auto* group = new FltkGroupBox(r.x, r.y, r.width, r.height);
      group->SetFont(fontFace_, fontSize_);
      item.shown = SystemTextToUtf8(StripMnemonicPrefixes(text));
      group->SetText(item.shown);
      item.widget = group;
      break;
    }
    case ControlKind::kPushButton:
    case ControlKind::kDefaultPushButton: {
      const bool isDefault = control.kind == ControlKind::kDefaultPushButton;
      auto* button = new FltkPushButton(r.x, r.y, r.width, r.height, control.id, isDefault);
      // A button's text keeps its '&', unlike a label's or a group box's.
      item.shown = SystemTextToUtf8(text);
      button->copy_label(item.shown.c_str());
      button->labelfont(fontFace_);
      button->labelsize(fontSize_);
      button->callback(OnButton, this);
      if (isDefault) {
        // Several buttons may be default buttons, but just the first in template order gets the
        // Enter key. items_ holds the controls built before this one, so no default among them
        // means this is the first.
        bool firstDefault = true;
        for (const Item& other : items_) {
          if (other.kind == ControlKind::kDefaultPushButton) firstDefault = false;
        }
        if (firstDefault) button->shortcut(FL_Enter);
      }
      item.widget = button;
      Trace("control %d %d %d %d %d %d", template_.id, control.id, r.x, r.y, r.width, r.height);
      break;
    }
    case ControlKind::kEditBox: {
      auto* input = new Fl_Input(r.x, r.y, r.width, r.height);
      input->box(FL_DOWN_BOX);
      input->textfont(fontFace_);
      input->textsize(fontSize_);
      input->readonly((control.style & kStyleReadOnly) != 0);
      // The box starts empty, as does item.shown, so GetEditedText reports no change until the
      // user types.
      item.widget = input;
      Trace("control %d %d %d %d %d %d", template_.id, control.id, r.x, r.y, r.width, r.height);
      break;
    }
    case ControlKind::kMultiLineEditBox: {
      auto buffer = std::make_unique<Fl_Text_Buffer>();
      auto* editor = new Fl_Text_Editor(r.x, r.y, r.width, r.height);
      editor->box(FL_DOWN_BOX);
      // The editor does not own its buffer; buffers_ does, and moving the unique_ptr there leaves
      // the buffer at the same address.
      editor->buffer(buffer.get());
      editor->textfont(fontFace_);
      editor->textsize(fontSize_);
      editor->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
      editor->scrollbar_align(FL_ALIGN_RIGHT);
      // Fl_Text_Editor has no read-only switch like Fl_Input's; a deactivated editor receives no
      // user events, but SetItemText can still fill it.
      if ((control.style & kStyleReadOnly) != 0) editor->deactivate();
      item.widget = editor;
      item.buffer = buffer.get();
      buffers_.push_back(std::move(buffer));
      Trace("control %d %d %d %d %d %d", template_.id, control.id, r.x, r.y, r.width, r.height);
      break;
    }
    case ControlKind::kProgressBar: {
      auto* bar = new Fl_Progress(r.x, r.y, r.width, r.height);
      bar->box(FL_DOWN_BOX);
      bar->minimum(0);
      bar->maximum(100);
      bar->value(0);
      bar->color(FL_WHITE);
      bar->selection_color(kProgressColor);
      item.widget = bar;
      break;
    }
  }
  items_.push_back(std::move(item));
}

// Returns nullptr for an unknown id and for kStaticId, which many controls can share. With
// duplicate ids the first control wins.
FltkDialogWindow::Item* FltkDialogWindow::FindItem(int id) {
  for (Item& item : items_) {
    if (item.id == id && id != kStaticId) return &item;
  }
  return nullptr;
}

// Fl::awake ends a pending Fl::wait, so a change made by another thread is noticed at once; on the
// interface thread the event loop gets there by itself.
void FltkDialogWindow::WakeInterfaceThread() const {
  if (std::this_thread::get_id() != interfaceThread_) Fl::awake();
}

// Converts the text as BuildControl does for the same kind and records it in shown, which also
// resets what counts as a user edit. Unknown ids, icons and progress bars are left alone.
void FltkDialogWindow::SetItemText(int id, const std::string& text) {
  Item* item = FindItem(id);
  if (item == nullptr) return;
  switch (item->kind) {
    case ControlKind::kStaticText:
      item->shown = SystemTextToUtf8(
          (item->style & kStyleNoPrefix) != 0 ? text : StripMnemonicPrefixes(text));
      static_cast<FltkStaticText*>(item->widget)->SetText(item->shown);
      break;
    case ControlKind::kGroupBox:
      item->shown = SystemTextToUtf8(StripMnemonicPrefixes(text));
      static_cast<FltkGroupBox*>(item->widget)->SetText(item->shown);
      break;
    case ControlKind::kPushButton:
    case ControlKind::kDefaultPushButton:
      item->shown = SystemTextToUtf8(text);
      item->widget->copy_label(item->shown.c_str());
      break;
    case ControlKind::kEditBox: {
      auto* input = static_cast<Fl_Input*>(item->widget);
      item->shown = SystemTextToUtf8(text);
      input->value(item->shown.data(), static_cast<int>(item->shown.size()));
      // Setting the value leaves the cursor at the end of an editable box; moving it back shows
      // the start of a long text.
      input->position(0);
      break;
    }
    case ControlKind::kMultiLineEditBox: {
      auto* editor = static_cast<Fl_Text_Editor*>(item->widget);
      item->shown = MultiLineDisplayText(text);
      item->buffer->text(item->shown.c_str());
      editor->insert_position(0);
      editor->scroll(0, 0);
      break;
    }
    case ControlKind::kIcon:
    case ControlKind::kProgressBar:
      return;
  }
  // This just marks the widget; the drawing happens later on the interface thread, which may have
  // to be woken for it.
  item->widget->redraw();
  WakeInterfaceThread();
}

bool FltkDialogWindow::GetEditedText(int id, std::string& text) {
  Item* item = FindItem(id);
  if (item == nullptr) return false;
  std::string current;
  if (item->kind == ControlKind::kEditBox) {
    current = static_cast<Fl_Input*>(item->widget)->value();
  } else if (item->kind == ControlKind::kMultiLineEditBox) {
    // Fl_Text_Buffer::text() returns a malloc'ed copy that the caller must free.
    char* all = item->buffer->text();
    current = all != nullptr ? all : "";
    std::free(all);
  } else {
    return false;
  }
  // Compares contents rather than tracking keystrokes, so an edit that the user typed back to the
  // old text counts as no change.
  if (current == item->shown) return false;
  text = item->kind == ControlKind::kMultiLineEditBox ? MultiLineProgramText(current) : current;
  return true;
}

void FltkDialogWindow::SetProgressPos(int id, int position) {
  Item* item = FindItem(id);
  if (item == nullptr || item->kind != ControlKind::kProgressBar) return;
  // Fl_Progress::value marks the bar for redrawing itself, so no redraw call is needed here.
  static_cast<Fl_Progress*>(item->widget)->value(static_cast<float>(position));
  WakeInterfaceThread();
}

void FltkDialogWindow::SetTimer(unsigned timerId, unsigned milliseconds) {
  auto found = timers_.find(timerId);
  if (found != timers_.end()) {
    // The pending timeout must go before the Timer is erased, or FLTK would later call OnTimer
    // with a dangling pointer.
    Fl::remove_timeout(OnTimer, found->second.get());
    timers_.erase(found);
  }
  // FLTK keeps this address as callback data, so the Timer lives on the heap, where changes to the
  // map do not move it. Dividing by 1000.0 keeps fractions: 250 milliseconds become 0.25 seconds,
  // not 0.
  auto timer = std::make_unique<Timer>(Timer{this, timerId, milliseconds / 1000.0});
  Fl::add_timeout(timer->seconds, OnTimer, timer.get());
  timers_[timerId] = std::move(timer);
}

void FltkDialogWindow::OnTimer(void* data) {
  auto* timer = static_cast<Timer*>(data);
  // Rearmed before the handler runs, because the handler may restart this timer through SetTimer
  // and so destroy the Timer; nothing may touch it after the call.
  Fl::repeat_timeout(timer->seconds, OnTimer, data);
  timer->window->dialog_.OnTimerEvent(timer->id);
}

void FltkDialogWindow::SetIcon(const IconResource* icon, bool big) {
  if (!big) return;  // X11 windows carry one icon; the large one serves for both
  Fl_RGB_Image* image = FltkIconImage(icon);
  if (image != nullptr) frame_->icon(image);
}

// An iconified FLTK window still has its X window, so shown() stays true while visible() turns
// false.
bool FltkDialogWindow::IsIconic() const { return frame_->shown() && !frame_->visible(); }

void FltkDialogWindow::GetClientSize(int& width, int& height) const {
  width = frame_->w();
  height = frame_->h();
}

void FltkDialogWindow::EraseBackground() {
  fl_color(frame_->color());
  fl_rectf(0, 0, frame_->w(), frame_->h());
}

void FltkDialogWindow::DrawIcon(int x, int y, const IconResource* icon) {
  Fl_RGB_Image* image = FltkIconImage(icon);
  if (image != nullptr) image->draw(x, y);
}

void FltkDialogWindow::DefaultPaint() { frame_->DrawDefault(); }

// Hiding makes IsShown false, which ends the loop in RunModal; the wake lets that loop notice when
// another thread closes the dialog.
void FltkDialogWindow::Close() {
  frame_->hide();
  WakeInterfaceThread();
}

// Centres the frame on its owner if that is on screen, else in the screen's work area. An owner at
// x 100 and 600 wide puts a 400 wide frame at 100 + 200 / 2 = 200.
void FltkDialogWindow::Show() {
  int x;
  int y;
  if (owner_ != nullptr && owner_->frame_ && owner_->frame_->shown()) {
    const Frame& o = *owner_->frame_;
    x = o.x() + (o.w() - frame_->w()) / 2;
    y = o.y() + (o.h() - frame_->h()) / 2;
  } else {
    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh);
    x = sx + (sw - frame_->w()) / 2;
    y = sy + (sh - frame_->h()) / 2;
  }
  // A frame larger than its owner can come out negative: 50 + (300 - 500) / 2 = -50 becomes 0.
  frame_->position(x < 0 ? 0 : x, y < 0 ? 0 : y);
  // FLTK applies modality when the window is shown, so this has to precede show.
  frame_->set_modal();
  frame_->show();
  frame_->wait_for_expose();
  Trace("window %d shown 0x%lx at %d %d", template_.id,
        static_cast<unsigned long>(fl_xid(frame_.get())), frame_->x(), frame_->y());
}

bool FltkDialogWindow::IsShown() const { return frame_ && frame_->shown(); }

Fl_Window* FltkDialogWindow::NativeWindow() const { return frame_.get(); }

// The callback is set on FltkPushButton widgets alone, with the window as data, which is what both
// casts depend on.
void FltkDialogWindow::OnButton(Fl_Widget* widget, void* data) {
  auto* self = static_cast<FltkDialogWindow*>(data);
  self->dialog_.OnCommand(static_cast<FltkPushButton*>(widget)->CommandId());
}

// FLTK runs the same window callback for Escape and for the window manager's close request. Escape
// arrives as a shortcut event and becomes the cancel command; the rest becomes the close system
// command.
void FltkDialogWindow::OnFrameCallback() {
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
    dialog_.OnCommand(kIdCancel);
  } else {
    dialog_.OnSysCommand(kScClose);
  }
}

// Returns false when there is nothing to show, so that the frame can handle the event itself, and
// true once the menu was opened, even if the user dismissed it.
bool FltkDialogWindow::PopupSystemMenu(int x, int y) {
  const SystemMenu* menu = dialog_.GetSystemMenu();
  if (menu == nullptr) return false;
  std::vector<std::string> labels;
  std::vector<unsigned> commands;
  std::vector<bool> dividerAfter;
  for (const SystemMenuEntry& entry : menu->Entries()) {
    if (entry.separator) {
      // FLTK draws a divider as a flag on the entry above it, so a separator marks the previous
      // entry; one at the very start has none and is dropped.
      if (!dividerAfter.empty()) dividerAfter.back() = true;
      continue;
    }
    labels.push_back(SystemTextToUtf8(entry.text));
    commands.push_back(entry.command);
    dividerAfter.push_back(false);
  }
  if (labels.empty()) return false;
  // The extra zeroed item has a null text, which marks the end of an FLTK menu.
  std::vector<Fl_Menu_Item> items(labels.size() + 1, Fl_Menu_Item{});
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The item merely points at the label, so labels must stay unchanged until popup returns.
    items[i].text = labels[i].c_str();
    items[i].user_data_ = reinterpret_cast<void*>(static_cast<uintptr_t>(commands[i]));
    // A divider after the last entry is dropped, as nothing follows it.
    items[i].flags = dividerAfter[i] && i + 1 < labels.size() ? FL_MENU_DIVIDER : 0;
    items[i].labelfont_ = fontFace_;
    items[i].labelsize_ = fontSize_;
  }
  Trace("system menu %d at %d %d", template_.id, x, y);
  // Runs until the user picks an entry or dismisses the menu, which gives nullptr.
  const Fl_Menu_Item* picked = items[0].popup(x, y);
  if (picked == nullptr) return true;
  dialog_.OnSysCommand(static_cast<unsigned>(reinterpret_cast<uintptr_t>(picked->user_data_)));
  return true;
}

}  // namespace platform
