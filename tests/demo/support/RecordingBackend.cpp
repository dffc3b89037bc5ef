/*
 * Stands in for a display while dialog code runs. Each dialog gets a Window that writes what the
 * program shows into the backend's public members, and the modal loop is replaced by one call of
 * the test's script. Commands that the script sends run the handlers directly, so a nested dialog
 * runs to its end inside the outer script. Typed texts go the other way, from edits to the
 * program.
 */
#include "support/RecordingBackend.h"

namespace demo_test {

// A window that records into its backend.
class RecordingBackend::Window final : public platform::DialogWindow {
 public:
  Window(RecordingBackend& backend, platform::Dialog& dialog, int templateId)
      : backend_(backend), dialog_(dialog), templateId_(templateId) {}

  platform::Dialog& dialog() { return dialog_; }
  int templateId() const { return templateId_; }

  void SetItemText(int id, const std::string& text) override {
    // The typed text is dropped first, so a later GetEditedText finds none. The push is stored
    // before onText is called, so the callback already sees it in texts.
    const TextPush push{templateId_, id, text};
    backend_.edits.erase(id);
    backend_.texts.push_back(push);
    if (backend_.onText) backend_.onText(push);
  }
  bool GetEditedText(int id, std::string& text) override {
    const auto found = backend_.edits.find(id);
    // False means that nothing was typed, and the caller's text stays untouched.
    if (found == backend_.edits.end()) return false;
    text = found->second;
    return true;
  }
  void SetProgressPos(int id, int position) override { backend_.progress[id] = position; }
  void SetTimer(unsigned timerId, unsigned milliseconds) override {
    backend_.timers[timerId] = milliseconds;
  }
  void SetIcon(const platform::IconResource*, bool) override {}
  bool IsIconic() const override { return false; }
  void GetClientSize(int& width, int& height) const override { width = height = 0; }
  void EraseBackground() override {}
  void DrawIcon(int, int, const platform::IconResource*) override {}
  void DefaultPaint() override {}
  void Close() override {}

 private:
  RecordingBackend& backend_;
  platform::Dialog& dialog_;
  int templateId_;
};

RecordingBackend::RecordingBackend() { platform::InstallBackend(this); }

// This leaves no backend installed rather than restoring an earlier one, so two of them must not
// overlap in time.
RecordingBackend::~RecordingBackend() { platform::InstallBackend(nullptr); }

// Gives an empty string both when nothing was pushed and when the last push was empty.
std::string RecordingBackend::LatestText(int templateId, int controlId) const {
  std::string latest;
  for (const TextPush& push : texts) {
    if (push.templateId == templateId && push.controlId == controlId) latest = push.text;
  }
  return latest;
}

std::unique_ptr<platform::DialogWindow> RecordingBackend::CreateDialogWindow(
    platform::Dialog& dialog, const platform::DialogTemplate& dialogTemplate,
    platform::DialogWindow*) {
  // Creating a nested dialog also clears the timers recorded for the outer one.
  timers.clear();
  return std::make_unique<Window>(*this, dialog, dialogTemplate.id);
}

void RecordingBackend::RunModal(platform::DialogWindow& window) {
  // The cast holds only for windows made by CreateDialogWindow above.
  auto& recording = static_cast<Window&>(window);
  modalTemplates.push_back(recording.templateId());
  if (onModal) onModal(recording.dialog());
}

int RecordingBackend::MessageBox(platform::DialogWindow*, const std::string& text,
                                 const std::string& caption, unsigned) {
  messageBoxes.push_back({text, caption});
  return platform::kIdOk;
}

bool RecordingBackend::BrowseForFolder(platform::DialogWindow*, const std::string& title,
                                       unsigned flags, std::string& path) {
  browseCalls.push_back({title, flags});
  // A cancelled call is already recorded, and path keeps its value.
  if (!folderChosen) return false;
  path = folderPath;
  return true;
}

}  // namespace demo_test
