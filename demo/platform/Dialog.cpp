/*
 * Runs a modal dialog on a backend window and keeps its own copy of the state shown there. DoModal
 * makes the window, lets OnInitDialog fill it, waits in the backend's loop and then drops the
 * window; OnOK and OnCancel end that loop through EndDialog. Setters store a value first and
 * forward it only while window_ exists. The interface lock guards this state and is taken again in
 * nested calls, as when UpdateData reaches SetItemText.
 */
#include "platform/Dialog.h"

#include "platform/Application.h"
#include "platform/CodePage.h"
#include "platform/DataExchange.h"
#include "platform/InterfaceLock.h"
#include "platform/Trace.h"

namespace platform {

Dialog::Dialog(int templateId, Dialog* owner) : templateId_(templateId), owner_(owner) {}

Dialog::~Dialog() {
  InterfaceLock lock;
  window_.reset();
}

int Dialog::DoModal() {
  const Application* app = Application::Current();
  const DialogTemplate* dialogTemplate =
      app != nullptr ? app->Resources().FindDialog(templateId_) : nullptr;
  if (dialogTemplate == nullptr) return -1;
  {
    InterfaceLock lock;
    // Stays -1 if the loop ends without a call to EndDialog.
    result_ = -1;
    hasSystemMenu_ = (dialogTemplate->style & kDialogSystemMenu) != 0;
    // A fresh menu for each run, so entries added in an earlier one do not appear twice.
    systemMenu_ = SystemMenu();
    // Timers set before DoModal are dropped here; OnInitDialog is the earliest place to set one
    // that lasts.
    timers_.clear();
    window_ = CurrentBackend().CreateDialogWindow(*this, *dialogTemplate,
                                                  owner_ != nullptr ? owner_->Window() : nullptr);
    if (!window_) return -1;
    // Runs once window_ is set, so the texts, icons and timers it sets reach the window. Its
    // return value is not used here.
    OnInitDialog();
    Trace("dialog %d init", templateId_);
  }
  // No level of the lock is added around the modal loop: the loop lets the
  // lock go while it waits for events.
  CurrentBackend().RunModal(*window_);
  {
    InterfaceLock lock;
    window_.reset();
    timers_.clear();
    Trace("dialog %d closed %d", templateId_, result_);
    return result_;
  }
}

void Dialog::EndDialog(int result) {
  InterfaceLock lock;
  // Stored before the close, because DoModal returns result_ once the loop has ended.
  result_ = result;
  if (window_) window_->Close();
}

bool Dialog::UpdateData(bool saveAndValidate) {
  InterfaceLock lock;
  DataExchange dx(*this, saveAndValidate);
  DoDataExchange(dx);
  return true;
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

void Dialog::OnOK() {
  // The fields are filled while the window still exists, so the caller can read them after
  // DoModal.
  if (!UpdateData(true)) return;
  EndDialog(kIdOk);
}

void Dialog::OnCancel() { EndDialog(kIdCancel); }

void Dialog::OnCommand(int id) {
  if (id == kIdOk) {
    OnOK();
  } else if (id == kIdCancel) {
    OnCancel();
  }
}

void Dialog::OnSysCommand(unsigned command) {
  // Goes through OnCommand, so an overridden OnCommand or OnCancel also handles closing by the
  // system menu.
  if ((command & kSysCommandMask) == kScClose) OnCommand(kIdCancel);
}

void Dialog::OnPaint() {
  InterfaceLock lock;
  if (window_) window_->DefaultPaint();
}

const IconResource* Dialog::OnQueryDragIcon() { return nullptr; }

void Dialog::SetItemText(int id, const std::string& text) {
  InterfaceLock lock;
  itemTexts_[id] = text;
  if (window_) window_->SetItemText(id, text);
  Trace("text %d %zu bytes", id, text.size());
}

std::string Dialog::GetItemText(int id) {
  InterfaceLock lock;
  std::string edited;
  // Without an edited text from the window, the text last stored is returned, or an empty one for
  // an unknown id.
  if (window_ && window_->GetEditedText(id, edited)) itemTexts_[id] = edited;
  const auto found = itemTexts_.find(id);
  return found != itemTexts_.end() ? found->second : std::string();
}

void Dialog::SetProgressPos(int id, int position) {
  InterfaceLock lock;
  auto found = progress_.find(id);
  // Compared before the new position is stored; a timer that repeats the same position then adds
  // no trace line.
  const bool changed = found == progress_.end() || found->second != position;
  progress_[id] = position;
  if (window_) window_->SetProgressPos(id, position);
  if (changed) Trace("progress %d %d", id, position);
}

int Dialog::GetProgressPos(int id) const {
  InterfaceLock lock;
  const auto found = progress_.find(id);
  return found != progress_.end() ? found->second : 0;
}

SystemMenu* Dialog::GetSystemMenu() {
  InterfaceLock lock;
  return hasSystemMenu_ ? &systemMenu_ : nullptr;
}

void Dialog::SetIcon(const IconResource* icon, bool big) {
  InterfaceLock lock;
  icons_[big ? 1 : 0] = icon;
  if (window_) window_->SetIcon(icon, big);
}

void Dialog::SetTimer(unsigned timerId, unsigned milliseconds, TimerProc proc) {
  InterfaceLock lock;
  timers_[timerId] = {milliseconds, proc};
  if (window_) window_->SetTimer(timerId, milliseconds);
}

void Dialog::OnTimerEvent(unsigned timerId) {
  TimerProc proc = nullptr;
  {
    InterfaceLock lock;
    const auto found = timers_.find(timerId);
    // Only the pointer is taken under the lock; the procedure is called after this level is
    // released.
    if (found != timers_.end()) proc = found->second.second;
  }
  if (proc != nullptr) proc(this, timerId);
}

bool Dialog::IsIconic() const {
  InterfaceLock lock;
  return window_ && window_->IsIconic();
}

void Dialog::GetClientSize(int& width, int& height) const {
  InterfaceLock lock;
  // Without a window both sizes are reported as zero.
  width = height = 0;
  if (window_) window_->GetClientSize(width, height);
}

void Dialog::EraseBackground() {
  InterfaceLock lock;
  if (window_) window_->EraseBackground();
}

void Dialog::DrawIcon(int x, int y, const IconResource* icon) {
  InterfaceLock lock;
  if (window_) window_->DrawIcon(x, y, icon);
}

int Dialog::MessageBox(const std::string& text, const char* caption, unsigned type) {
  const Application* app = Application::Current();
  const std::string title =
      caption != nullptr ? caption : (app != nullptr && app->Name() != nullptr ? app->Name() : "");
  Trace("message box [%s] %s", SystemTextToUtf8(title).c_str(), SystemTextToUtf8(text).c_str());
  // No lock is taken around the box, since it may wait for the user.
  return CurrentBackend().MessageBox(Window(), text, title, type);
}

bool Dialog::IsOpen() const {
  InterfaceLock lock;
  return window_ != nullptr;
}

}  // namespace platform
