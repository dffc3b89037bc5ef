// A platform backend for tests of the dialog code without a display. Its
// windows record what the program shows in them; its modal loop runs a
// script that the test gives (standing in for the user); its message boxes
// and folder chooser record their arguments and answer as told.
#ifndef KELVO_TESTS_DEMO_SUPPORT_RECORDINGBACKEND_H_
#define KELVO_TESTS_DEMO_SUPPORT_RECORDINGBACKEND_H_

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace demo_test {

// One text that the program put into a control.
struct TextPush {
  int templateId;
  int controlId;
  std::string text;
};

class RecordingBackend final : public platform::Backend {
 public:
  // Installs itself as the platform's backend; uninstalls on destruction.
  RecordingBackend();
  ~RecordingBackend() override;

  // What the user does while dialog `dialog` runs modally; nothing when unset
  // (the dialog then ends at once with -1 unless the script ended it).
  std::function<void(platform::Dialog& dialog)> onModal;
  // Called for every text put into a control, on the thread that put it,
  // with the interface lock held.
  std::function<void(const TextPush& push)> onText;

  // Texts the user typed into controls (control id -> text), until the
  // program puts a text of its own there.
  std::map<int, std::string> edits;

  // The answer of the folder chooser: a path, or none (cancel).
  bool folderChosen = false;
  std::string folderPath;

  // What happened, in order.
  std::vector<int> modalTemplates;  // templates run modally
  std::vector<TextPush> texts;      // every text put into a control
  struct MessageBoxCall {
    std::string text;
    std::string caption;
  };
  std::vector<MessageBoxCall> messageBoxes;
  struct BrowseCall {
    std::string title;
    unsigned flags;
  };
  std::vector<BrowseCall> browseCalls;
  std::map<unsigned, unsigned> timers;  // timer id -> period, of the latest window
  std::map<int, int> progress;          // progress bar id -> latest position

  // The latest text pushed into control `controlId` of template `templateId`.
  std::string LatestText(int templateId, int controlId) const;

  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }
  bool InitCommonControls(unsigned) override { return true; }
  std::unique_ptr<platform::DialogWindow> CreateDialogWindow(
      platform::Dialog& dialog, const platform::DialogTemplate& dialogTemplate,
      platform::DialogWindow* owner) override;
  void RunModal(platform::DialogWindow& window) override;
  int MessageBox(platform::DialogWindow* owner, const std::string& text, const std::string& caption,
                 unsigned type) override;
  bool BrowseForFolder(platform::DialogWindow* owner, const std::string& title, unsigned flags,
                       std::string& path) override;
  void GetSystemIconSize(int& width, int& height) override { width = height = 32; }

 private:
  class Window;
  std::recursive_mutex mutex_;
};

}  // namespace demo_test

#endif  // KELVO_TESTS_DEMO_SUPPORT_RECORDINGBACKEND_H_
